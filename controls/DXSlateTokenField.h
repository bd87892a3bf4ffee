#pragma once

#include <QWidget>

class QLineEdit;
class QStringListModel;

/// Edits a list of words shown as pills, growing in height as they wrap. A comma or Return ends a word; Backspace
/// removes the last one, and a pill's cross removes that one. A word appears only once.
class DXSlateTokenField : public QWidget {
    Q_OBJECT
public:
    explicit DXSlateTokenField(QWidget* parent = nullptr);

    /// The pills, and the word being typed.
    QStringList tokens() const;
    void setTokens(const QStringList& tokens);

    /// The words offered while typing.
    void setCompletions(const QStringList& words);
    void setPlaceholderText(const QString& text);
    void setReadOnly(bool readOnly);

    /// The part in which the user types.
    QLineEdit* editor() const { return m_editor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

signals:
    /// The user added or removed a pill.
    void tokensChanged();

    /// Return was pressed, or the focus left.
    void editingFinished();
    void returnPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    /// One rectangle for each pill, and a last one for the editor.
    QList<QRect> arrange(int width) const;
    void commitTyping();
    void removeToken(qsizetype index);
    void refresh();

    QStringList m_tokens;
    QString m_placeholder;
    QLineEdit* m_editor;
    QStringListModel* m_completions;
};
