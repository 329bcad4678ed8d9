// A memo (QPlainTextEdit) has no maxLength: this keeps one to at most
// `most` characters, cutting what is typed or pasted beyond, as a line
// edit's maxLength does.
#pragma once

class QPlainTextEdit;

void limitMemoLength(QPlainTextEdit *memo, int most);
