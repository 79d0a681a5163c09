#include "windows/find_bar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ruvo::frontend {

FindBar::FindBar(std::function<bool(const QString&, bool)> find, QWidget* parent)
    : QWidget(parent),
      find_(std::move(find)),
      txtFind_(new QLineEdit(this)),
      lblFindResult_(new QLabel(this)) {
    setObjectName(QStringLiteral("findBar"));
    txtFind_->setObjectName(QStringLiteral("txtFind"));
    txtFind_->setPlaceholderText(QStringLiteral("検索する文字列"));
    lblFindResult_->setObjectName(QStringLiteral("lblFindResult"));
    auto* next = new QPushButton(QStringLiteral("次へ"), this);
    next->setObjectName(QStringLiteral("cmdFindNext"));
    auto* previous = new QPushButton(QStringLiteral("前へ"), this);
    previous->setObjectName(QStringLiteral("cmdFindPrevious"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("cmdFindClose"));
    for (QPushButton* button : {next, previous, close}) button->setAutoDefault(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("検索:"), this));
    row->addWidget(txtFind_, 1);
    row->addWidget(next);
    row->addWidget(previous);
    row->addWidget(lblFindResult_, 1);
    row->addWidget(close);
    connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(txtFind_, &QLineEdit::returnPressed, this,
            [this] { FindNext(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(txtFind_, &QLineEdit::textEdited, lblFindResult_, &QLabel::clear);
    hide();
}

void FindBar::Open() {
    show();
    txtFind_->setFocus();
    txtFind_->selectAll();
}

void FindBar::FindNext(bool backward) {
    if (txtFind_->text().isEmpty()) return Open();
    lblFindResult_->setText(find_(txtFind_->text(), backward) ? QString() : kNotFoundText);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return hide();
    QWidget::keyPressEvent(event);
}

}  // namespace ruvo::frontend
