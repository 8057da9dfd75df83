#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Pictures;

// The about window: the magazine's addresses, its logo and two small glyphs.
class TF_Telmaris : public QDialog {
    Q_OBJECT
  public:
    TF_Telmaris(const Pictures& pictures, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QPushButton* B_Exit = nullptr;

    void B_ExitClick();

  protected:
    // The pictures are rendered when the window is first shown: most runs
    // never open it.
    void showEvent(QShowEvent* event) override;

  private:
    const Pictures& m_pictures;
};
