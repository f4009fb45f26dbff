#include "platform/message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/qt_application.h"
#include "platform/system_limits.h"
#include "platform/window_system.h"

namespace nupe {

namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
  return icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
}

const char* IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical: return "error";
    case QMessageBox::Question: return "question";
    case QMessageBox::Warning: return "warning";
    case QMessageBox::Information: return "information";
    default: return "none";
  }
}

// For tests: with NUPE_MESSAGE_LOG=<file> every box shown is also appended
// to that file as one line, "caption<TAB>icon<TAB>buttons<TAB>text", read
// back from the box itself; buttons are separated by commas and line breaks
// in the text are written as "\n".
void LogMessage(const QMessageBox& box) {
  const char* path = std::getenv("NUPE_MESSAGE_LOG");
  if (path == nullptr || *path == '\0') return;
  QStringList buttons;
  for (const QAbstractButton* button : box.buttons()) buttons << button->text().remove(QLatin1Char('&'));
  std::string line = box.windowTitle().toStdString() + '\t' + IconName(box.icon()) + '\t' +
                     buttons.join(QLatin1Char(',')).toStdString() + '\t';
  for (char c : box.text().toStdString()) {
    if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  std::ofstream(path, std::ios::app) << line << '\n';
}

// A box must fit on the screen: a run of more than 60 characters without a
// blank (a 10,000-character colour text in an error, say) cannot be wrapped,
// so only its start and end are shown, joined by an ellipsis.
QString ElideLongRuns(const QString& text) {
  constexpr qsizetype kLongest = 60;
  constexpr qsizetype kHead = 40;
  constexpr qsizetype kTail = 16;
  QString out;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const qsizetype length = end - start;
    if (length > kLongest) {
      out += text.mid(start, kHead) + QChar(0x2026) + text.mid(end - kTail, kTail);
    } else {
      out += text.mid(start, length);
    }
    while (end < text.size() && text[end].isSpace()) out += text[end++];
    start = end;
  }
  return out;
}

}  // namespace

void ShowMessage(WindowId owner, const std::string& text, const std::string& caption, MessageIcon icon) {
  std::string why;
  if (!CanShowWidgets("a message box", &why)) {
    // No box can be painted here: the text goes where it can still be read
    // (alone where there is no display at all: it says why, as a rule).
    if (why.empty()) {
      std::cerr << text << std::endl;
    } else {
      std::cerr << why << " The box says:\n" << caption << ": " << text << std::endl;
    }
    return;
  }
  // Without the memory to start Qt the box's text goes to stderr, and the
  // run ends for lack of memory.
  if (QCoreApplication::instance() == nullptr && !MemoryLeftForQt()) EndOutOfMemory(caption, text);
  EnsureQtApplication();

  // The owner (the saver's full-screen window, say) must not hide the box.
  // It is destroyed after the box, which refers to it.
  std::unique_ptr<QWindow> owner_window;
  QMessageBox box(IconOf(icon), QString::fromStdString(caption), ElideLongRuns(QString::fromStdString(text)),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  if (owner != 0 && WindowExists(owner)) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.winId();
    owner_window.reset(QWindow::fromWinId(static_cast<WId>(owner)));
    if (owner_window && box.windowHandle() != nullptr) {
      box.windowHandle()->setTransientParent(owner_window.get());
    }
  }
  LogMessage(box);
  box.exec();
}

void ShowExceptionMessage(const std::string& text) { ShowMessage(0, text, ApplicationTitle(), MessageIcon::Error); }

}  // namespace nupe
