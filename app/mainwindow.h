/*
 * Declares the program's window, a plain widget that is top-level without a parent.
 */
#pragma once

#include <QWidget>

class TF_Telm2012 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Telm2012(QWidget* parent = nullptr);
};
