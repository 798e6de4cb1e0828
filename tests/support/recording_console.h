#pragma once

#include "console/match_record.h"
#include "vision/referee.h"

#include <QStringList>

// Stands in for the game page: records, in order, what the referee asks of it.
class RecordingConsole : public RefereeConsole {
public:
    // Every request: "close", "kickoff", "prompt", "pause", and each event line in quotes.
    QStringList calls;
    // The event lines alone.
    QStringList lines;
    QString labels[2] = {QStringLiteral("0"), QStringLiteral("0")};
    // Each event told to the match log, with the team where there is one: "goal 1".
    QStringList events;

    void dialog_close() override { calls << QStringLiteral("close"); }
    void start_dialog_open() override { calls << QStringLiteral("kickoff"); }
    void field_dialog_open() override { calls << QStringLiteral("prompt"); }
    QString score_text(Team team) const override { return labels[static_cast<int>(team) - 1]; }
    void set_score_text(Team team, const QString &text) override {
        labels[static_cast<int>(team) - 1] = text;
    }
    void announce(const QString &line) override {
        lines << line;
        calls << QLatin1Char('"') + line + QLatin1Char('"');
    }
    void pause_after_goal() override { calls << QStringLiteral("pause"); }
    void match_event(MatchEvent event, std::optional<Team> team) override {
        events << event_name(event) +
                      (team ? QStringLiteral(" %1").arg(static_cast<int>(*team)) : QString());
    }
};
