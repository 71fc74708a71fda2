#pragma once

#include <QDialog>

// "关于": the program's name, version, web site and support address.
class Tform_about : public QDialog {
    Q_OBJECT
public:
    explicit Tform_about(QWidget* parent = nullptr);
};
