#pragma once
// The credits card: a borderless black card with the title picture, the
// product's name and version, the maker and the maker's addresses. A press on
// the card closes it; a press on the web address opens that address.
#include <functional>

#include <QDialog>
#include <QUrl>

#include "ui_Form4.h"

namespace nupe {

// The maker's addresses. They stay under the reserved example domain.
inline constexpr const char* kAuthorMail = "tamvek@example.org";
inline constexpr const char* kAuthorWebAddress = "https://www.example.org/nupe/";

// Hands an address to the desktop's opener (replaceable in tests).
using UrlOpener = std::function<void(const QUrl& url)>;
void OpenUrlWithDesktop(const QUrl& url);

class TForm4 : public QDialog, private Ui::Form4 {
  Q_OBJECT
 public:
  // `owner` is the dialog that shows the card; an empty opener means the
  // desktop's. Throws Exception when the title picture cannot be loaded.
  explicit TForm4(QWidget* owner, UrlOpener opener = {});

  // The card has no cancel button: Escape and close requests leave it up.
  void reject() override;

 public slots:
  void Panel1MouseDown();
  void Label4MouseDown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  UrlOpener opener_;
};

}  // namespace nupe
