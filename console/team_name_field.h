#pragma once

#include "common/match_state.h"

#include <QLabel>
#include <QString>

class QLineEdit;

// A team's name under its robot on the game page. Without a name the form's drawn caption
// shows; with one, the name in the page's lettering, made smaller to fit. A click on either
// opens a small edit in its place: Enter, a click anywhere else, or the page going away keeps
// what was typed; Escape leaves the name as it was. An empty name brings the drawn caption back.
// The field is a widget of the page, so it is drawn and scaled with it.
class TeamNameField : public QLabel {
    Q_OBJECT
public:
    // Laid over `caption`, the form's drawn "TEAM 1" or "TEAM 2", a little wider than it.
    TeamNameField(QLabel *caption, Team team);

    QString name() const { return name_; }
    // Shows `name`, tidied, without telling anyone.
    void set_name(const QString &name);
    void edit();
    bool editing() const;

signals:
    // The operator kept a name other than the one shown before; empty: no name.
    void name_chosen(const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The page hidden or closed while a name is being typed: what was typed is kept.
    void hideEvent(QHideEvent *event) override;
    // While editing: a press anywhere but on the edit keeps what was typed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keep();
    void cancel();
    void stop_editing();
    void show_name();
    void set_words();

    QLabel *caption_;
    Team team_;
    QString name_;
    QLineEdit *editor_;
};
