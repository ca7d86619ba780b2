-- Neovim as the language server's client, headless, with the README's
-- recipe (ZUNDREL_RECIPE) and `zundrel` on the PATH: the recipe attaches
-- the server to prog.bas, which Neovim opens; the test waits for the
-- nesting error's diagnostic, formats with the server and writes the
-- buffer; adds the missing END IF, which Neovim sends as an incremental
-- change, waits for the diagnostic to clear and formats once more. Then
-- an END IF deleted inside a SUB: the warning where the IF was left open.
-- Then :e of the same file and of Nav.Bas (letter case of its own), which must
-- find the one server; the outline; a jump from GOSUB to its label; Enter
-- before NEXT k through the recipe's binding. Not tried: folding by the
-- server and on-type formatting without the binding, which Neovim 0.7
-- does not ask for. What it saw goes to
-- ZUNDREL_REPORT; any failure ends Neovim with status 1.
local report = assert(io.open(vim.env.ZUNDREL_REPORT, "w"))
local function say(text) report:write(text .. "\n"); report:flush() end
local function fail(text) say("FAIL " .. text); report:close(); vim.cmd("cquit 1") end

dofile(vim.env.ZUNDREL_RECIPE)

local function clients() return #vim.lsp.get_active_clients() end

-- nested: the :e below fires the recipe's autocommands, as typed ones do.
vim.api.nvim_create_autocmd("VimEnter", { nested = true, callback = function()
  local ok, err = pcall(function()
    local buffer = vim.api.nvim_get_current_buf()
    vim.bo[buffer].tabstop = 3
    vim.bo[buffer].softtabstop = 0
    vim.bo[buffer].shiftwidth = 3
    vim.bo[buffer].expandtab = true
    -- A client is active once the server has answered initialize.
    if not vim.wait(60000, function() return clients() > 0 end, 10) then
      return fail("the recipe started no server")
    end
    -- The diagnostic comes after didOpen; waited for, not slept for.
    local seen = vim.wait(60000, function() return #vim.diagnostic.get(buffer) > 0 end, 10)
    if not seen then return fail("no diagnostic") end
    for _, d in ipairs(vim.diagnostic.get(buffer)) do
      say(string.format("diagnostic %d %d %s %s", d.lnum, d.severity, d.source or "?", d.message))
    end
    vim.lsp.buf.formatting_sync(nil, 60000)
    vim.cmd("write")
    say("written")
    vim.api.nvim_buf_set_lines(buffer, -1, -1, false, { "END IF" })
    if not vim.wait(60000, function() return #vim.diagnostic.get(buffer) == 0 end, 10) then
      return fail("the diagnostic stayed after END IF")
    end
    say("cleared")
    vim.lsp.buf.formatting_sync(nil, 60000)
    say("last line " .. vim.api.nvim_buf_get_lines(buffer, -2, -1, false)[1])
    -- A SUB holding an IF, then its END IF deleted: the warning comes where
    -- the block was left open.
    vim.api.nvim_buf_set_lines(buffer, 0, -1, false,
      { "SUB Greet", "IF X THEN", "PRINT X", "END IF", "END SUB", "PRINT 1" })
    vim.api.nvim_buf_set_lines(buffer, 3, 4, false, {})
    if not vim.wait(60000, function() return #vim.diagnostic.get(buffer) > 0 end, 10) then
      return fail("no diagnostic after END IF was deleted")
    end
    for _, d in ipairs(vim.diagnostic.get(buffer)) do
      local lsp = (d.user_data and d.user_data.lsp) or {}
      local related = lsp.relatedInformation and lsp.relatedInformation[1]
      say(string.format("deleted %d %s; related %s", d.lnum, d.message,
        related and (related.location.range.start.line .. " " .. related.message) or "none"))
    end

    -- :e of the open file, then of another: still one server, attached.
    vim.cmd("edit!")
    vim.cmd("edit Nav.Bas")
    local nav = vim.api.nvim_get_current_buf()
    if not vim.wait(60000, function() return #vim.lsp.buf_get_clients(nav) == 1 end, 10) then
      return fail("Nav.Bas has no server")
    end
    say("servers " .. clients())
    vim.bo[nav].tabstop = 4
    vim.bo[nav].shiftwidth = 4
    vim.bo[nav].expandtab = true
    vim.lsp.buf.formatting_sync(nil, 60000)

    -- The outline, into the quickfix list (0.7 opens its window).
    vim.lsp.buf.document_symbol()
    if not vim.wait(60000, function() return #vim.fn.getqflist() > 0 end, 10) then
      return fail("no outline")
    end
    for _, item in ipairs(vim.fn.getqflist()) do say("symbol " .. item.lnum .. " " .. item.text) end
    vim.cmd("cclose")

    -- From the GOSUB's target to its label.
    vim.api.nvim_win_set_cursor(0, { 1, 12 })  -- on Setup, after the blanks formatting gave
    vim.lsp.buf.definition()
    if not vim.wait(60000, function() return vim.api.nvim_win_get_cursor(0)[1] ~= 1 end, 10) then
      return fail("definition did not jump")
    end
    local at = vim.api.nvim_win_get_cursor(0)
    say(string.format("definition %d %d", at[1], at[2]))

    -- Enter before NEXT k, typed through the recipe's binding.
    vim.api.nvim_win_set_cursor(0, { 4, 0 })
    -- "x" runs the keys at once and then leaves insert mode, which moves the
    -- cursor; where it stood in insert mode is taken before that.
    vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes(
      "i<CR><Cmd>lua ZundrelTestCursor = vim.api.nvim_win_get_cursor(0)<CR>", true, false, true), "xt", false)
    local lines = vim.api.nvim_buf_get_lines(nav, 1, 5, false)
    say("enter " .. table.concat(lines, "|"))
    say(string.format("cursor %d %d", ZundrelTestCursor[1], ZundrelTestCursor[2]))
    for _, client in ipairs(vim.lsp.get_active_clients()) do vim.lsp.stop_client(client.id) end
    vim.wait(60000, function() return clients() == 0 end, 10)
    say("stopped")
  end)
  if not ok then return fail(tostring(err)) end
  report:close()
  vim.cmd("qall!")
end })
