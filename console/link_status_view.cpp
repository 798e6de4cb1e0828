/*
 * Shows the camera link's state over the picture area with two separate widgets: this view, a wash
 * with a card, and a note strip beside it in the same parent. The monitor's signals drive both.
 * show_status keeps the last status, fills the card, shows or hides it by whether there is a
 * headline, and then refreshes the strip, which has text only while the link is live. The kept
 * status also decides whether a click asks for the login and lets the words be rebuilt after a
 * language change. The monitor is held by reference and must outlive the view.
 */
#include "console/link_status_view.h"

#include "camera/link_monitor.h"
#include "console/link_status_text.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr int card_width = 460;
constexpr int size_note_height = 30;

// The page's faces: Comfortaa for its English words, the artwork's Korean face for Korean.
QFont page_font(int pixel_size, bool bold) {
    // Read from the default locale on each call, so a font made earlier keeps its face until it is
    // set again, as changeEvent does.
    const bool korean = QLocale().language() == QLocale::Korean;
    QFont font(korean ? QStringLiteral("NanumBarunGothic") : QStringLiteral("Comfortaa"));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

QLabel *card_line(QWidget *card, const QString &style, const QFont &font) {
    auto *line = new QLabel(card);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(style);
    line->setFont(font);
    // The text can carry a host or an address reported by the other end, so markup in it is shown
    // as written and not interpreted.
    line->setTextFormat(Qt::PlainText);
    return line;
}

} // namespace

LinkStatusView::LinkStatusView(QLabel *picture, const LinkMonitor &monitor)
    : QWidget(picture->parentWidget()), monitor_(monitor) {
    setObjectName(QStringLiteral("link_status"));
    // Copied once, so the picture must already have its final place when the view is made.
    setGeometry(picture->geometry());
    // The page's field green, over the last picture, so that the card reads on any picture.
    setStyleSheet(
        QStringLiteral("#link_status{background-color: rgba(30, 77, 43, 215); border-radius: 6px;}"
                       "#link_status_card{background-color: #FFFFFF; border-radius: 24px;}"));
    // A QWidget subclass does not paint a style sheet background unless this is set.
    setAttribute(Qt::WA_StyledBackground);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("link_status_card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(card_width);
    auto *card_layout = new QVBoxLayout(card);
    card_layout->setContentsMargins(28, 24, 28, 24);
    card_layout->setSpacing(12);
    headline_ = card_line(card, QStringLiteral("color: #522500;"), page_font(20, true));
    action_ = card_line(card, QStringLiteral("color: #FF5442;"), page_font(17, true));
    match_note_ = card_line(card, QStringLiteral("color: #522500;"), page_font(17, false));
    match_note_->setObjectName(QStringLiteral("link_status_match_note"));
    match_note_->hide();
    card_layout->addWidget(headline_);
    card_layout->addWidget(action_);
    card_layout->addWidget(match_note_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(card, 0, Qt::AlignCenter);

    // A child of the page, not of this view: the view is hidden while the picture is live, exactly
    // when the note is needed, and would hide its children with it.
    size_note_ = new QLabel(picture->parentWidget());
    size_note_->setObjectName(QStringLiteral("picture_size_note"));
    size_note_->setGeometry(picture->x(), picture->y(), picture->width(), size_note_height);
    size_note_->setAlignment(Qt::AlignCenter);
    size_note_->setStyleSheet(
        QStringLiteral("QLabel{color: #522500; background-color: rgba(255, 216, 3, 235);"
                       " border-top-left-radius: 6px; border-top-right-radius: 6px;}"));
    size_note_->setFont(page_font(14, true));
    size_note_->hide();
    hide();

    connect(&monitor_, &LinkMonitor::status_changed, this, &LinkStatusView::show_status);
    connect(&monitor_, &LinkMonitor::picture_size_changed, this, &LinkStatusView::show_size_note);
    // The percentage sent with the signal is dropped; the slot reads both values from the monitor,
    // so either signal rebuilds the whole strip.
    connect(&monitor_, &LinkMonitor::skipped_percent_changed, this,
            &LinkStatusView::show_size_note);
}

QString LinkStatusView::shown_text() const {
    if (isHidden()) {
        return {};
    }
    QStringList lines{headline_->text()};
    for (const QLabel *line : {action_, match_note_}) {
        // isHidden() looks at the label's own flag, so the answer does not depend on whether the
        // window around it is on screen.
        if (!line->isHidden()) {
            lines.append(line->text());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void LinkStatusView::set_match_note(const QString &note) {
    match_note_->setText(note);
    match_note_->setVisible(!note.isEmpty());
}

QString LinkStatusView::shown_size_note() const {
    return size_note_->isHidden() ? QString() : size_note_->text();
}

void LinkStatusView::show_status(const LinkStatus &status) {
    status_ = status;
    const QString headline = link_status_text::headline(status, monitor_.host());
    const QString action = link_status_text::action(status);
    headline_->setText(headline);
    action_->setText(action);
    action_->setVisible(!action.isEmpty());
    setCursor(action.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // Stacked by creation: above the picture, under the page's later notes.
    setVisible(!headline.isEmpty());
    // The strip depends on the state just stored: it must go when the link drops and may return
    // when the picture is live again.
    show_size_note();
}

void LinkStatusView::show_size_note() {
    QStringList notes;
    if (status_.state == LinkState::live) {
        // The more pressing first: a referee behind the camera is a wrong referee.
        notes << link_status_text::keep_up_note(monitor_.skipped_percent())
              << link_status_text::size_note(monitor_.picture_size());
        // Either note may be empty; left in, it would put a stray separator beside the other or
        // show an empty strip.
        notes.removeAll(QString());
    }
    size_note_->setText(notes.join(QStringLiteral("  ·  ")));
    size_note_->setVisible(!notes.isEmpty());
}

void LinkStatusView::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        const QFont headline_font = page_font(20, true);
        headline_->setFont(headline_font);
        action_->setFont(page_font(17, true));
        size_note_->setFont(page_font(14, true));
        // Replays the kept status, since the labels hold finished text that does not translate
        // itself.
        show_status(status_);
    }
}

void LinkStatusView::mouseReleaseEvent(QMouseEvent *event) {
    // The release also arrives here when the pointer was dragged outside after the press, so the
    // position is checked to let the operator back out. The whole wash counts, not only the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) &&
        status_.state == LinkState::login_refused) {
        emit login_requested();
    }
}
