/*
 * Builds a fixed-size modal dialog with four captioned read-only fields, three pictures and a
 * closing button, all placed by hand in pixels. The constructor creates the widgets but leaves the
 * picture labels empty; showEvent fills them from the Pictures object, which is held by reference
 * and so must outlive the dialog.
 */
#include "window/aboutwindow.h"

#include "window/texts.h"
#include "render/pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// Hands the new widgets back through the reference parameters; the parent deletes them. With y =
// 12 the field covers 12 to 37 and its caption 15 to 35.
void AddressRow(QWidget* parent, QLabel*& label, QLineEdit*& edit, const QString& caption,
                const QString& text, int y) {
    label = new QLabel(caption, parent);
    label->setGeometry(16, y + 3, 200, 20);
    edit = new QLineEdit(text, parent);
    edit->setGeometry(224, y, 426, 25);
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    edit->setAccessibleName(caption);
    label->setBuddy(edit);
}

QLabel* Picture(QWidget* parent, int x, int y, int w, int h) {
    auto* label = new QLabel(parent);
    label->setGeometry(x, y, w, h);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The label's size decides the render size, so its geometry must be set first.
void ShowPicture(QLabel* label, const Pictures& pictures, const QString& name) {
    label->setPixmap(QPixmap::fromImage(pictures.render(name, label->width(), label->height())));
}

} // namespace

TF_Telmaris::TF_Telmaris(const Pictures& pictures, QWidget* parent)
    : QDialog(parent), m_pictures(pictures) {
    setWindowTitle(QStringLiteral("Telmaris"));
    setFixedSize(666, 327);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    AddressRow(this, Label1, Edit1, QStringLiteral("Webpagina van Telmaris"), Addresses::Web, 12);
    AddressRow(this, Label2, Edit2, QStringLiteral("Facebookpagina van Telmaris"),
               Addresses::Facebook, 42);
    AddressRow(this, Label3, Edit3, QStringLiteral("Twitterpagina van Telmaris"),
               Addresses::Twitter, 72);
    AddressRow(this, Label4, Edit4, QStringLiteral("Auteur"), Addresses::Author, 102);

    // The outer pictures mirror each other: 120 pixels are free left of Image3 and 666 - (498 +
    // 48) = 120 right of Image2.
    Image3 = Picture(this, 120, 160, 48, 48);
    Image1 = Picture(this, 217, 140, 231, 127);
    Image2 = Picture(this, 498, 160, 48, 48);
    Image3->setAccessibleName(QStringLiteral("Twitter"));
    Image1->setAccessibleName(QStringLiteral("Telmaris"));
    Image2->setAccessibleName(QStringLiteral("Facebook"));

    B_Exit = new QPushButton(QStringLiteral("*** Sluiten ***"), this);
    B_Exit->setGeometry(0, 327 - 30, 666, 30);
    B_Exit->setDefault(true);
    connect(B_Exit, &QPushButton::clicked, this, &TF_Telmaris::B_ExitClick);
}

void TF_Telmaris::showEvent(QShowEvent* event) {
    // Image1 stands for all three: once it has a pixmap, later shows render nothing.
    if (Image1->pixmap().isNull()) {
        // The speech bubble stands for the Twitter page, the two people for
        // the Facebook page, in the order of the address fields' pages.
        ShowPicture(Image3, m_pictures, QStringLiteral("social_a"));
        ShowPicture(Image1, m_pictures, QStringLiteral("logo"));
        ShowPicture(Image2, m_pictures, QStringLiteral("social_b"));
    }
    QDialog::showEvent(event);
}

void TF_Telmaris::B_ExitClick() {
    close();
}
