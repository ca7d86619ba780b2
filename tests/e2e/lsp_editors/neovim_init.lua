-- Neovim as the language server's client, headless: attaches zundrel --lsp
-- to the .bas file it opens, waits for the nesting error's diagnostic,
-- formats with the server and writes the buffer; then adds the missing END
-- IF, which Neovim sends as an incremental change, waits for the diagnostic
-- to clear and formats once more. What it saw goes to
-- ZUNDREL_REPORT; any failure ends Neovim with status 1.
local report = assert(io.open(vim.env.ZUNDREL_REPORT, "w"))
local function say(text) report:write(text .. "\n"); report:flush() end
local function fail(text) say("FAIL " .. text); report:close(); vim.cmd("cquit 1") end

vim.api.nvim_create_autocmd("VimEnter", { callback = function()
  local ok, err = pcall(function()
    local buffer = vim.api.nvim_get_current_buf()
    vim.bo[buffer].tabstop = 3
    vim.bo[buffer].softtabstop = 0
    vim.bo[buffer].shiftwidth = 3
    vim.bo[buffer].expandtab = true
    local client = vim.lsp.start_client({
      name = "zundrel",
      cmd = { vim.env.ZUNDREL_BINARY, "--lsp" },
      root_dir = vim.fn.getcwd(),
    })
    if not client then return fail("the server did not start") end
    vim.lsp.buf_attach_client(buffer, client)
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
    vim.lsp.stop_client(client)
    vim.wait(60000, function() return vim.lsp.client_is_stopped(client) end, 10)
    say("stopped")
  end)
  if not ok then return fail(tostring(err)) end
  report:close()
  vim.cmd("qall!")
end })
