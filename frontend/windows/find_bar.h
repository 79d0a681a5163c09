// The find bar under the source view (Ctrl+F): a search box with next and previous buttons and a
// label that says when the text is nowhere in the shown tab. Enter finds the next match,
// Shift+Enter the previous one, Escape closes the bar.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace ruvo::frontend {

inline const QString kNotFoundText = QStringLiteral("見つかりません。");

class FindBar : public QWidget {
    Q_OBJECT
public:
    // find(text, backward) searches the shown tab and answers whether it found the text.
    FindBar(std::function<bool(const QString&, bool)> find, QWidget* parent);

    // Shows the bar with the search box focused and its text selected.
    void Open();
    // Searches for the box's text; opens the bar first when the box is empty.
    void FindNext(bool backward);
    QLineEdit* txtFind() const { return txtFind_; }
    QLabel* lblFindResult() const { return lblFindResult_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool(const QString&, bool)> find_;
    QLineEdit* txtFind_;
    QLabel* lblFindResult_;
};

}  // namespace ruvo::frontend
