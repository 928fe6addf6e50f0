#include "systemabout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace platform {
namespace {

class RealSystemAbout final : public SystemAbout {
public:
    void show(QWidget *owner, const QString &appName, const QString &otherText,
              const QIcon &icon) override
    {
        QDialog box(owner);
        box.setObjectName(QStringLiteral("systemAbout"));
        box.setWindowTitle(QStringLiteral("О программе %1").arg(appName));
        auto *iconLabel = new QLabel(&box);
        iconLabel->setPixmap(icon.pixmap(48, 48));
        auto *title = new QLabel(appName, &box);
        title->setObjectName(QStringLiteral("appName"));
        QFont big = title->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        title->setFont(big);
        auto *other = new QLabel(otherText, &box);
        other->setObjectName(QStringLiteral("otherText"));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        auto *text = new QVBoxLayout;
        text->addWidget(title);
        text->addWidget(other);
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel, 0, Qt::AlignTop);
        row->addLayout(text, 1);
        auto *layout = new QVBoxLayout(&box);
        layout->addLayout(row);
        layout->addWidget(buttons);
        box.setWindowModality(Qt::WindowModal);
        box.exec();
    }
};

}  // namespace

SystemAbout &realSystemAbout()
{
    static RealSystemAbout about;
    return about;
}

}  // namespace platform
