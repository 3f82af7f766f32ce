#pragma once

#include <QAbstractButton>

namespace vl {

// A button drawn as one picture stretched to its box, with the hand cursor.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    ImageButton(QString assetPath, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_assetPath;
};

} // namespace vl
