/*
 * Keeps one line of text in step with the publisher's state. It is rebuilt in full on creation, at
 * every status_changed and when the language changes. The publisher is held by reference and must
 * outlive the view's use of it.
 */
#include "tournament/tournament_status_view.h"

#include "console/lettering.h"
#include "tournament/field_publisher.h"

#include <QEvent>

TournamentStatusView::TournamentStatusView(QWidget *page, const FieldPublisher &publisher)
    : QLabel(page), publisher_(publisher) {
    setObjectName(QStringLiteral("tournament_status"));
    // The field's name is whatever the settings say: never read as markup.
    setTextFormat(Qt::PlainText);
    setGeometry(place);
    setFont(lettering(12, Weight::regular));
    setStyleSheet(QStringLiteral("QLabel{color: #522500;}"));
    connect(&publisher, &FieldPublisher::status_changed, this, &TournamentStatusView::show_status);
    show_status();
}

QString TournamentStatusView::words(const FieldPublisher &publisher) {
    QString link;
    switch (publisher.link().status()) {
    case BrokerStatus::connected:
        link = tr("connected");
        break;
    case BrokerStatus::connecting:
        link = tr("connecting…");
        break;
    case BrokerStatus::refused:
        link = tr("refused by the broker");
        break;
    }
    // Both texts go in with one call, so a "%2" in a field's name stays as written. With two
    // results waiting the line becomes "Tournament · Field A: connected · unsent results 2".
    QString line = tr("Tournament · %1: %2").arg(publisher.field(), link);
    if (publisher.unsent_count() > 0) {
        line += QStringLiteral(" · ") + tr("unsent results %1").arg(publisher.unsent_count());
    }
    return line;
}

void TournamentStatusView::show_status() {
    setText(words(publisher_));
    setToolTip(publisher_.link().cause());
}

void TournamentStatusView::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    // The label holds text already translated, so it has to be built again in the new language.
    if (event->type() == QEvent::LanguageChange) {
        show_status();
    }
}
