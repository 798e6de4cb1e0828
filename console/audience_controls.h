#pragma once

#include "console/board_server.h"

#include <QObject>
#include <QRect>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

class BoardState;
class BoardWindow;
class QLabel;
class QPushButton;
class QWidget;

// The game page's two controls for the audience and what they open: the board window (its
// button and F2) and the live page (its button, its address and QR code beside it). Both
// choices are kept in the settings file; VEXLO_BOARD_LISTEN=ADDRESS:PORT turns the live page on
// at that address for one run.
class AudienceControls : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 default_port = 8080;
    // In the strip above the team panels, left of the help button.
    static constexpr QRect board_button_rect{718, 20, 120, 44};
    static constexpr QRect live_button_rect{846, 20, 140, 44};

    // `page`: the game page, whose content gets the controls.
    AudienceControls(QWidget *page, const BoardState &state, const QString &settings_file,
                     const QString &record_folder);
    ~AudienceControls() override;

    BoardWindow *board() const { return board_.get(); }
    const BoardServer &server() const { return server_; }
    QPushButton *board_button() const { return board_button_; }
    QPushButton *live_button() const { return live_button_; }
    // The live page's address, or why it is off.
    QLabel *address_label() const { return address_label_; }
    QLabel *qr_label() const { return qr_label_; }

    void toggle_board();
    void set_live_page(bool on);

protected:
    // The buttons' words again in the language switched to.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void name_buttons();
    void open_board();
    void keep_board_placement();
    QString page_address() const;

    QWidget *page_;
    QSettings settings_;
    std::optional<ListenAddress> one_run_address_;
    BoardServer server_;
    std::unique_ptr<BoardWindow> board_;
    QPushButton *board_button_;
    QPushButton *live_button_;
    QLabel *address_label_;
    QLabel *qr_label_;
    bool listen_failure_told_ = false;
    bool opening_board_ = false;
};
