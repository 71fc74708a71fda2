/*
 * Builds a fixed dialog out of one label, filled from ProductTexts, and one button that closes it.
 */
#include "core/windows/Tform_about.h"

#include "core/logic/ProductTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tform_about::Tform_about(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_about"));
    setWindowTitle(QStringLiteral("关于"));
    auto* label3 = new QLabel(this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setStyleSheet(
        QStringLiteral("background: white; font-family: '微软雅黑'; font-size: 14px; padding: 12px;"));
    label3->setText(QStringLiteral("\r\n软件名称：") + ProductTexts::Product_Name +
                    QStringLiteral("\r\n当前版本：") + ProductTexts::Version_Text +
                    QStringLiteral("\r\n官方网站：") + ProductTexts::Vendor_Web_Site +
                    QStringLiteral("\r\n技术支持：") + ProductTexts::Vendor_Email + QStringLiteral("\r\n"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn_OK"));
    // Enter presses this button even when it does not have the focus.
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label3);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // Closing goes through QDialog's reject, so exec would return Rejected here just as after
    // Escape; the result cannot tell the two apart.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}
