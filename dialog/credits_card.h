#pragma once
// The credits card on Qt: a borderless black card with the title picture, the
// product's name and version, the maker and the maker's addresses. What a
// press does is CreditsCardLogic's; this is its Qt view.
#include <functional>

#include <QDialog>
#include <QUrl>

#include "dialog/credits.h"
#include "ui_CreditsCard.h"

namespace nupe {

// Hands an address to the desktop's opener (replaceable in tests).
using UrlOpener = std::function<void(const QUrl& url)>;
void OpenUrlWithDesktop(const QUrl& url);

class CreditsCard : public QDialog, private Ui::CreditsCard, private CreditsCardView {
  Q_OBJECT
 public:
  // `owner` is the dialog that shows the card; an empty opener means the
  // desktop's. Throws Exception when the title picture cannot be loaded.
  explicit CreditsCard(QWidget* owner, UrlOpener opener = {});

  // The card has no cancel button: Escape and close requests leave it up.
  void reject() override;

 public slots:
  void OnPanelMouseDown();
  void Label4MouseDown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CloseCard() override;
  void OpenAddress(const std::string& address) override;

  UrlOpener opener_;
  CreditsCardLogic logic_{*this};
};

}  // namespace nupe
