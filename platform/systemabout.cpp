#include "systemabout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace platform {
namespace {

// In place of the system's about box: the program's name, the further text
// and the icon passed, and a line about the system it runs on. Modal, owned
// by the owner's window; show() returns when the box has been closed.
class RealSystemAbout final : public SystemAbout {
public:
    void show(QWidget *owner, const QString &appName, const QString &otherText,
              const QIcon &icon) override
    {
        QDialog box(owner ? owner->window() : nullptr);
        box.setObjectName(QStringLiteral("systemAbout"));
        box.setWindowTitle(QStringLiteral("О программе «%1»").arg(appName));
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        box.setWindowIcon(icon);

        auto *iconLabel = new QLabel(&box);
        iconLabel->setObjectName(QStringLiteral("icon"));
        iconLabel->setPixmap(icon.pixmap(48, 48));
        iconLabel->setFixedSize(48, 48);
        iconLabel->setAlignment(Qt::AlignCenter);

        auto *title = new QLabel(appName, &box);
        title->setObjectName(QStringLiteral("appName"));
        title->setTextFormat(Qt::PlainText);
        QFont big = title->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        title->setFont(big);

        auto *other = new QLabel(otherText, &box);
        other->setObjectName(QStringLiteral("otherText"));
        other->setTextFormat(Qt::PlainText);

        auto *rule = new QFrame(&box);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);

        auto *system = new QLabel(QSysInfo::prettyProductName(), &box);
        system->setObjectName(QStringLiteral("systemInfo"));
        system->setTextFormat(Qt::PlainText);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        buttons->setObjectName(QStringLiteral("buttons"));
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

        auto *text = new QVBoxLayout;
        text->addWidget(title);
        text->addWidget(other);
        text->addWidget(rule);
        text->addWidget(system);
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel, 0, Qt::AlignTop);
        row->addSpacing(12);
        row->addLayout(text, 1);
        auto *layout = new QVBoxLayout(&box);
        layout->addLayout(row);
        layout->addWidget(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        // It blocks its owner only, as the system's box does; without an
        // owner it blocks the whole program.
        box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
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
