;;; eglot_test.el --- Emacs with eglot as the language server's client  -*- lexical-binding: t -*-
;; Run in batch with the README's recipe (ZUNDREL_RECIPE) and `zundrel' on
;; the PATH: checks that the recipe's mode takes .bas, .bi and .bm in any
;; letter case; opens prog.bas of the current folder, starts eglot on it,
;; waits for the nesting error's diagnostic, formats the buffer with a
;; width of 3 and saves it, then types END IF and Enter at its end
;; (on-type formatting); then, in a SUB, deletes an END IF: the warning
;; at END SUB, pointing at the IF; then opens Nav.Bas, lists its imenu (the outline)
;; and jumps from a GOSUB to its label with xref-find-definitions. Not
;; tried: folding by the server, which eglot 1.9 does not ask for.
;; What it saw goes to report.txt; a failure ends Emacs with status 1.
(require 'eglot)
(require 'flymake)

(defvar zundrel-report nil)
(defun zundrel-say (format-string &rest args)
  (push (apply #'format format-string args) zundrel-report)
  (with-temp-file "report.txt"
    (insert (mapconcat #'identity (reverse zundrel-report) "\n") "\n")))
(defun zundrel-fail (format-string &rest args)
  (apply #'zundrel-say (concat "FAIL " format-string) args)
  (kill-emacs 1))

(load (getenv "ZUNDREL_RECIPE") nil t)
(require 'imenu)
(require 'xref)

(defun zundrel-wait-for (condition what)
  "Wait until CONDITION holds, reading the server's output; fail after a minute."
  (let ((deadline (+ (float-time) 60)))
    (while (not (funcall condition))
      (when (> (float-time) deadline) (zundrel-fail "no %s" what))
      (accept-process-output nil 0.05))))

(condition-case failure
    (progn
      (dolist (name '("prog.bas" "Prog.Bas" "LIB.BI" "lib.bi" "x.Bm" "prog.basic"))
        (zundrel-say "mode %s %s" name (assoc-default name auto-mode-alist #'string-match)))
      (find-file "prog.bas")
      (setq-local tab-width 3)
      (setq-local indent-tabs-mode nil)
      ;; eglot-ensure waits for a command, which batch never runs.
      (eglot '(qbasic-mode) (cons 'transient default-directory) 'eglot-lsp-server
             (list "zundrel" "--lsp") "qbasic")
      (zundrel-wait-for #'eglot-current-server "server")
      (zundrel-wait-for (lambda () (flymake-diagnostics)) "diagnostic")
      (dolist (d (flymake-diagnostics))
        (zundrel-say "diagnostic %d %s %s"
                     (1- (line-number-at-pos (flymake-diagnostic-beg d)))
                     (flymake-diagnostic-type d)
                     (flymake-diagnostic-text d)))
      (eglot-format-buffer)
      (save-buffer)
      (zundrel-say "written")
      ;; Enter after END IF: eglot asks for on-type formatting of "\n".
      (goto-char (point-max))
      (insert "END IF")
      (execute-kbd-macro (kbd "C-j"))
      (insert "X")
      (zundrel-say "typed %s" (replace-regexp-in-string
                               "\n" "|" (buffer-substring-no-properties
                                         (line-beginning-position -1) (point-max))))
      ;; A SUB holding an IF, then its END IF deleted.
      (erase-buffer)
      (insert "SUB Greet\nIF X THEN\nPRINT X\nEND IF\nEND SUB\nPRINT 1\n")
      (goto-char (point-min))
      (forward-line 3)
      (delete-region (line-beginning-position) (line-beginning-position 2))
      ;; eglot sends changes on an idle timer, which a batch Emacs never
      ;; runs: sent at once.
      (eglot--signal-textDocument/didChange)
      (zundrel-wait-for (lambda ()
                          (seq-find (lambda (d) (string-match-p "END SUB" (flymake-diagnostic-text d)))
                                    (flymake-diagnostics)))
                        "diagnostic after END IF was deleted")
      (dolist (d (flymake-diagnostics))
        (let* ((lsp (cdr (assoc 'eglot-lsp-diag (flymake-diagnostic-data d))))
               (related (and lsp (seq-first (plist-get lsp :relatedInformation)))))
          (zundrel-say "deleted %d %s; related %s"
                       (1- (line-number-at-pos (flymake-diagnostic-beg d)))
                       (flymake-diagnostic-text d)
                       (if related
                           (format "%d %s"
                                   (plist-get (plist-get (plist-get (plist-get related :location) :range) :start)
                                              :line)
                                   (plist-get related :message))
                         "none"))))
      ;; Another file of the project: the same server, its outline, a jump.
      (find-file "Nav.Bas")
      (zundrel-wait-for #'eglot-current-server "server for Nav.Bas")
      (let ((index (funcall imenu-create-index-function)) (names nil))
        (dolist (group index)
          (if (consp (cdr group))
              (dolist (item (cdr group)) (push (car item) names))
            (push (car group) names)))
        (zundrel-say "imenu %s" (mapconcat #'identity (sort names #'string<) " ")))
      (goto-char (point-min))
      (search-forward "Setup")
      (backward-char 2)
      (xref-find-definitions (xref-backend-identifier-at-point (xref-find-backend)))
      (zundrel-say "definition %d %d" (line-number-at-pos) (current-column))
      ;; C-j before NEXT k.
      (setq-local tab-width 4)
      (setq-local indent-tabs-mode nil)
      (eglot-format-buffer)
      (goto-char (point-min))
      (search-forward "NEXT k")
      (backward-char 6)
      (execute-kbd-macro (kbd "C-j"))
      (zundrel-say "C-j %s" (replace-regexp-in-string
                             "\n" "|" (buffer-substring-no-properties
                                        (save-excursion (forward-line -3) (point))
                                        (line-end-position))))
      (zundrel-say "point %d %d" (line-number-at-pos) (current-column))
      ;; RET at the end of the last line, through the recipe's binding
      ;; (eglot 1.9 asks for on-type formatting on C-j only).
      (goto-char (point-max))
      (insert "END")
      (execute-kbd-macro (kbd "RET"))
      (zundrel-say "RET %s" (replace-regexp-in-string
                             "\n" "|" (buffer-substring-no-properties
                                        (save-excursion (forward-line -1) (point)) (point-max))))
      (zundrel-say "point %d %d" (line-number-at-pos) (current-column))
      (eglot-shutdown (eglot-current-server))
      (zundrel-say "stopped")
      (kill-emacs 0))
  (error (zundrel-fail "%S" failure)))
