#pragma once
// The configuration dialog on Qt: every option in one fixed window, a sample
// figure in the chosen colours and the display's modes. OK writes every option
// back and closes; Cancel closes without writing; "情報" shows the credits
// card. What the handlers do is Form2Presenter's; this is its Qt view.
#include <functional>
#include <string>

#include <QDialog>
#include <QImage>

#include "dialog/form2_presenter.h"
#include "dialog/form4.h"
#include "settings/color.h"
#include "ui_Form2.h"

class QColorDialog;
class QRadioButton;

namespace nupe {

// The colour-choice dialog's run: starts from `color`; true and the chosen
// colour in `color` when the user confirms, false (and `color` untouched)
// when the user cancels.
using ColorChooser = std::function<bool(QWidget* owner, TColor& color)>;

// What the dialog asks of the system, the Qt form's own seams included. An
// empty member means the real one; tests replace them.
struct DialogServices : Form2Services {
  ColorChooser ChooseColor;
  UrlOpener OpenUrl;
};

class TForm2 : public QDialog, private Ui::Form2, private Form2View {
  Q_OBJECT

 private:
  // Before the working colours below, which refer into the presenter.
  DialogServices services_;
  Form2Presenter presenter_;

 public:
  // Lays out the form and runs FormCreate; an error there is shown and the
  // steps after it are skipped, the window still opens.
  explicit TForm2(DialogServices services = {}, QWidget* parent = nullptr);
  ~TForm2() override;

  // The working colours, kept by the dialog's logic.
  TColor& NupeColor = presenter_.NupeColor;
  TColor& IbikiColor = presenter_.IbikiColor;
  TColor& FuchiColor = presenter_.FuchiColor;
  TColor& BackColor = presenter_.BackColor;

  // Image1's picture, 30 × 40 (shown stretched three times).
  const QImage& PreviewPicture() const { return picture_; }

  void RedrawPreview() { presenter_.RedrawPreview(); }

  // Escape and close requests act as Cancel.
  void reject() override;

 public slots:
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void TrackBar1Change();
  void RadioButtonNowModeClick();
  void ButtonColorNupeClick();
  void ButtonColorIbikiClick();
  void ButtonColorFuchiClick();
  void ButtonColorBackClick();
  void CheckBoxFuchiClick();

 private:
  // Form2View over the designer's controls.
  int Value(Form2Control control) const override;
  void SetValue(Form2Control control, int value) override;
  void SetEnabled(Form2Control control, bool enabled) override;
  void AddModeLine(const std::string& line) override;
  void SetCountCaption(const std::string& caption) override;
  void ShowPreview(const TBitmap& picture) override;
  bool RunColorDialog(TColor& color) override;
  void ShowCredits() override;
  void CloseDialog(bool accepted) override;

  QWidget* ControlWidget(Form2Control control) const;
  int RadioGroup1Index() const;
  void SetRadioGroup1Index(int index);

  QImage picture_;
  QColorDialog* ColorDialog1 = nullptr;
};

}  // namespace nupe
