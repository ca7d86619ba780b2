;;; eglot_test.el --- Emacs with eglot as the language server's client  -*- lexical-binding: t -*-
;; Run in batch: opens prog.bas of the current folder with a major mode
;; for .bas files, starts eglot on `zundrel --lsp', waits for the nesting
;; error's diagnostic, formats the buffer with a width of 3 and saves it,
;; then types END IF and Enter at its end (on-type formatting); then, in
;; a SUB, deletes an END IF: the warning at END SUB, pointing at the IF.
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

(define-derived-mode zundrel-basic-mode prog-mode "QuickBasic")
(add-to-list 'auto-mode-alist '("\\.bas\\'" . zundrel-basic-mode))
(add-to-list 'eglot-server-programs
             `(zundrel-basic-mode . (,(getenv "ZUNDREL_BINARY") "--lsp")))

(defun zundrel-wait-for (condition what)
  "Wait until CONDITION holds, reading the server's output; fail after a minute."
  (let ((deadline (+ (float-time) 60)))
    (while (not (funcall condition))
      (when (> (float-time) deadline) (zundrel-fail "no %s" what))
      (accept-process-output nil 0.05))))

(condition-case failure
    (progn
      (find-file "prog.bas")
      (setq-local tab-width 3)
      (setq-local indent-tabs-mode nil)
      (eglot '(zundrel-basic-mode) (cons 'transient default-directory) 'eglot-lsp-server
             (list (getenv "ZUNDREL_BINARY") "--lsp") "qbasic")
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
      (let ((last-command-event ?\n) (last-input-event ?\n))
        (call-interactively #'newline))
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
      (eglot-shutdown (eglot-current-server))
      (zundrel-say "stopped")
      (kill-emacs 0))
  (error (zundrel-fail "%S" failure)))
