#pragma once
// The configuration dialog: every option in one fixed window, a sample figure
// in the chosen colours and the display's modes. OK writes every option back
// and closes; Cancel closes without writing; "情報" shows the credits card.
#include <functional>
#include <memory>
#include <string>

#include <QDialog>
#include <QImage>

#include "dialog/form4.h"
#include "dialog/mode_list.h"
#include "dialog/preview.h"
#include "settings/color.h"
#include "ui_Form2.h"

class QColorDialog;
class QRadioButton;

namespace nupe {

// The colour-choice dialog's run: starts from `color`; true and the chosen
// colour in `color` when the user confirms, false (and `color` untouched)
// when the user cancels.
using ColorChooser = std::function<bool(QWidget* owner, TColor& color)>;
// Shows an error's text to the user.
using ErrorDisplay = std::function<void(const std::string& text)>;

// What the dialog asks of the system. An empty member means the real one;
// tests replace them.
struct DialogServices {
  DisplayModeSource EnumDisplaySettings;
  SamplePictureSource LoadSample;
  ColorChooser ChooseColor;
  ErrorDisplay ShowError;
  UrlOpener OpenUrl;
};

class TForm2 : public QDialog, private Ui::Form2 {
  Q_OBJECT
 public:
  // Lays out the form and runs FormCreate; an error there is shown and the
  // steps after it are skipped, the window still opens.
  explicit TForm2(DialogServices services = {}, QWidget* parent = nullptr);
  ~TForm2() override;

  // The working colours: filled at loading, changed only by the colour
  // buttons, read by the preview and written on OK.
  TColor NupeColor = 0;
  TColor IbikiColor = 0;
  TColor FuchiColor = 0;
  TColor BackColor = 0;

  // Image1's picture, 30 × 40 (shown stretched three times).
  const QImage& PreviewPicture() const { return picture_; }

  void RedrawPreview();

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
  void FormCreate();
  void FillModeList();
  void LoadOptions(std::int32_t& width, std::int32_t& height, std::int32_t& bits);
  void ChooseMode(std::int32_t width, std::int32_t height, std::int32_t bits);
  void SaveOptions();
  void ChooseColorFor(TColor& working);
  bool RunColorDialog(TColor& color);

  int RadioGroup1Index() const;
  void SetRadioGroup1Index(int index);

  template <class Step>
  void Guarded(Step&& step);

  DialogServices services_;
  QImage picture_;
  QColorDialog* ColorDialog1 = nullptr;
};

}  // namespace nupe
