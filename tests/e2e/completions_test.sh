#!/usr/bin/env bash
# The shells' completions, as `zundrel --completions SHELL` prints them,
# loaded into the real shells: bash with Debian's bash-completion, fish,
# and zsh at its prompt in tmux (zsh completes only in its line editor).
# In a folder with a QuickBasic file of each extension in another letter
# case, a text file and a folder, each shell offers: the values of
# --line-endings and --keyword-case, an option from its first letters, and
# for a path the folders and the .bas, .bi and .bm files, never the text file.
set -u
binary=$1
skip() { echo "SKIP: $*"; exit 77; }
for tool in zsh fish tmux; do
  command -v "$tool" >/dev/null || skip "$tool is missing; scripts/install-deps.sh installs it"
done
[[ -e /usr/share/bash-completion/bash_completion ]] || skip "bash-completion is missing; scripts/install-deps.sh installs it"

work=$(mktemp -d)
trap 'tmux -S "$work/tmux" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
cd "$work"
mkdir sub zfunc
touch a.bas B.BI c.Bm notes.txt
for shell in bash zsh fish; do
  "$binary" --completions "$shell" >"$work/$shell.completions" || fail "--completions $shell failed"
done
cp zsh.completions zfunc/_zundrel
"$binary" --completions csh >/dev/null 2>&1 && fail "--completions csh was taken"

# bash: the completion function called as bash-completion calls it.
bash_says() {
  bash -c 'source /usr/share/bash-completion/bash_completion; source ./bash.completions
           COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zundrel
           printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$@"
}
[[ $(bash_says zundrel --line-endings "") == "crlf keep lf " ]] || fail "bash: --line-endings offers $(bash_says zundrel --line-endings "")"
[[ $(bash_says zundrel --keyword-case = c) == "camel " ]] || fail "bash: --keyword-case=c offers $(bash_says zundrel --keyword-case = c)"
[[ $(bash_says zundrel --ch) == "--check " ]] || fail "bash: --ch offers $(bash_says zundrel --ch)"
[[ $(bash_says zundrel "") == "B.BI a.bas c.Bm sub zfunc " ]] || fail "bash: a path offers $(bash_says zundrel "")"
# Every option --help lists is offered.
for option in $("$binary" --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+$'); do
  [[ $(bash_says zundrel "$option") == *"$option "* ]] || fail "bash: $option from --help is not offered"
done

# fish: complete -C asks for what the line would complete to.
fish_says() { fish --no-config -c "source ./fish.completions; complete -C '$1'" | cut -f1 | sort | tr '\n' ' '; }
[[ $(fish_says 'zundrel --line-endings ') == "crlf keep lf " ]] || fail "fish: --line-endings offers $(fish_says 'zundrel --line-endings ')"
[[ $(fish_says 'zundrel --ch') == "--check " ]] || fail "fish: --ch offers $(fish_says 'zundrel --ch')"
[[ $(fish_says 'zundrel ') == "B.BI a.bas c.Bm sub/ zfunc/ " ]] || fail "fish: a path offers $(fish_says 'zundrel ')"

# zsh: a prompt in tmux, the line typed and Tab pressed; the list it
# shows is waited for (at most ten seconds), then the line cleared.
tmux -S "$work/tmux" new-session -d -x 150 -y 30 "env -i HOME=$work TERM=xterm PATH=/usr/bin:/bin zsh -f"
tmux -S "$work/tmux" send-keys "fpath=($work/zfunc \$fpath); autoload -U compinit; compinit -u -D; PS1='%% '; clear" Enter
zsh_shows() {  # LINE WANTED: Tab after LINE shows WANTED
  tmux -S "$work/tmux" send-keys C-u "$1" Tab
  local i
  for ((i = 0; i < 100; i++)); do
    tmux -S "$work/tmux" capture-pane -p | grep -qE "$2" && { tmux -S "$work/tmux" send-keys C-c; return 0; }
    sleep 0.1
  done
  tmux -S "$work/tmux" capture-pane -p
  tmux -S "$work/tmux" send-keys C-c
  return 1
}
zsh_shows "zundrel --line-endings " '^crlf +keep +lf *$' || fail "zsh: --line-endings does not offer keep, crlf, lf"
zsh_shows "zundrel --keyword-case=" '^camel +keep +lower +upper *$' || fail "zsh: --keyword-case= does not offer its four cases"
zsh_shows "zundrel " '^B\.BI +a\.bas +c\.Bm +sub/ +zfunc/ *$' || fail "zsh: a path does not offer the folders and QuickBasic files alone"

[[ $failed -eq 0 ]] && echo "PASS: bash, zsh and fish complete zundrel's options, values and QuickBasic files"
exit $failed
