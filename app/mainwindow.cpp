/*
 * Gives the window its title and a size the user cannot change.
 */
#include "app/mainwindow.h"

TF_Telm2012::TF_Telm2012(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Telmaris Prijsvraag 2011 versie 1.3"));
    setFixedSize(708, 626);
}
