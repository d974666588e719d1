#pragma once

#include <QColor>
#include <QWidget>

// A banner: black text centred on a blue field.
class CStrWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 259;
    static inline const QColor kFieldColor = QColor(67, 161, 225);

    explicit CStrWnd(QWidget* parent = nullptr);

    // Shows the first 259 characters of the text.
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
