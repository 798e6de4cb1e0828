#include "console/team_name_field.h"

#include "common/team_names.h"
#include "console/fitting_font.h"
#include "console/lettering.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <functional>
#include <utility>

namespace {

// Wider than the drawn caption, within the team's panel: a name is often longer than
// "TEAM 1".
constexpr int wider_each_side = 54;
constexpr int taller_each_side = 2;
// The drawn caption's letters are about this tall; a long name gets smaller ones.
constexpr int largest_letters_px = 30;
constexpr int smallest_letters_px = 13;

// Escape is the one key the line edit does nothing with.
class NameEdit : public QLineEdit {
public:
    NameEdit(QWidget *parent, std::function<void()> on_escape)
        : QLineEdit(parent), on_escape_(std::move(on_escape)) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape) {
            on_escape_();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void()> on_escape_;
};

} // namespace

TeamNameField::TeamNameField(QLabel *caption, Team team)
    : QLabel(caption->parentWidget()), caption_(caption), team_(team),
      editor_(new NameEdit(this, [this] { cancel(); })) {
    const QString number = QString::number(static_cast<int>(team));
    setObjectName(QStringLiteral("team%1_name").arg(number));
    setGeometry(caption->geometry().adjusted(-wider_each_side, -taller_each_side, wider_each_side,
                                             taller_each_side));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel{color: #522500; background: transparent;}"));
    setCursor(Qt::PointingHandCursor);

    editor_->setObjectName(QStringLiteral("team%1_name_edit").arg(number));
    editor_->setGeometry(rect());
    editor_->setMaxLength(longest_team_name);
    // Left, not centred: a centred edit hides its placeholder while it has the focus.
    editor_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    editor_->setFont(lettering(22));
    editor_->setStyleSheet(
        QStringLiteral("QLineEdit{background-color: #FFFFFF;"
                       " border: 3px solid #FFD803; border-radius: 12px; padding: 0 6px;}"));
    // The letters in the page's brown, the caption it stands for faint, so that it does not
    // read as typed; by the palette, since a style sheet's colour would take both.
    QPalette letters = editor_->palette();
    letters.setColor(QPalette::Text, QColor(0x52, 0x25, 0x00));
    letters.setColor(QPalette::PlaceholderText, QColor(0x52, 0x25, 0x00, 90));
    editor_->setPalette(letters);
    editor_->hide();
    connect(editor_, &QLineEdit::returnPressed, this, &TeamNameField::keep);
    set_words();
    raise();
}

void TeamNameField::set_name(const QString &name) {
    name_ = tidy_team_name(name);
    show_name();
}

void TeamNameField::edit() {
    if (editing()) {
        return;
    }
    editor_->setText(name_);
    editor_->selectAll();
    editor_->show();
    editor_->setFocus(Qt::MouseFocusReason);
    qApp->installEventFilter(this);
}

bool TeamNameField::editing() const {
    // Shown within the field, whether or not the page itself is on the screen.
    return !editor_->isHidden();
}

void TeamNameField::keep() {
    if (!editing()) {
        return;
    }
    const QString typed = tidy_team_name(editor_->text());
    stop_editing();
    if (typed != name_) {
        name_ = typed;
        show_name();
        emit name_chosen(name_);
    }
}

void TeamNameField::cancel() {
    stop_editing();
}

void TeamNameField::stop_editing() {
    qApp->removeEventFilter(this);
    // Before it hides, or the focus would pass on to the next control: the page's keys,
    // Space for START among them, are the page's again.
    editor_->clearFocus();
    editor_->hide();
}

void TeamNameField::show_name() {
    caption_->setVisible(name_.isEmpty());
    if (name_.isEmpty()) {
        clear();
        return;
    }
    const int room = width() - 8;
    setFont(fitting_font(
        name_, room, largest_letters_px, smallest_letters_px,
        [](int pixels) { return lettering(pixels); }, this));
    setText(fontMetrics().elidedText(name_, Qt::ElideRight, room));
}

void TeamNameField::set_words() {
    setToolTip(tr("Click to name the team"));
    editor_->setPlaceholderText(tr("TEAM %1").arg(static_cast<int>(team_)));
}

void TeamNameField::mousePressEvent(QMouseEvent *event) {
    // Taken here: passed on to the page, the press would count as one elsewhere and close
    // the edit it opened.
    event->accept();
    edit();
}

void TeamNameField::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        set_words();
    }
}

void TeamNameField::hideEvent(QHideEvent *event) {
    QLabel::hideEvent(event);
    keep();
}

bool TeamNameField::eventFilter(QObject *watched, QEvent *event) {
    // By where it lands on the screen, not by the widget it is sent to: a page drawn scaled
    // in a graphics view gets its presses through the view.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const QPoint at = editor_->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPos());
        if (!editor_->rect().contains(at)) {
            keep();
        }
    }
    return QLabel::eventFilter(watched, event);
}
