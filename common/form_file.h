#pragma once

#include "common/startup_error.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>

// A Qt Designer form read from disk. Reading checks that the bytes are a well-formed form
// whose top-level widget is a QMainWindow; applying builds the widgets into a page.
// Every failure is a StartupError with one line naming the file and, where there is one,
// the widget and its line in the file.
class FormFile {
public:
    static FormFile read(const QString &path);
    // The form `name` from the working directory, or else from `fallback_folder`.
    static FormFile find(const QString &name, const QString &fallback_folder);

    const QString &path() const { return path_; }

    // Makes the form's widget `name` of class `class_name` under `parent` as a page's own
    // class derived from it, or returns nullptr to leave it to the form loader.
    using WidgetMaker =
        std::function<QWidget *(const QString &class_name, const QString &name, QWidget *parent)>;

    // Builds the form's widgets into `page`. Needs the application object. Refuses the form
    // when the loader cannot create one of its widgets or layouts. The loader's warnings are
    // not printed but kept: one about a widget the program uses refuses the form when that
    // widget is required; the others concern the form's look alone.
    void apply_to(QMainWindow *page, const WidgetMaker &make = {}) const;

    // The form's one widget `name` as a `Widget`, or a StartupError: no such widget, more
    // than one of that name, another kind than expected, or a warning while it was built.
    template <class Widget> Widget *require(const QMainWindow *page, const char *name) const {
        require_once(name);
        QWidget *found = page->findChild<QWidget *>(QString::fromLatin1(name));
        auto *typed = qobject_cast<Widget *>(found);
        if (!typed) {
            fail_widget(found, name, Widget::staticMetaObject.className());
        }
        require_no_warning(name);
        return typed;
    }

    // A <widget> or <layout> element of the form, where it stands in the file.
    struct Element {
        QString tag;
        QString class_name;
        QString name;
        qint64 line = 0;
    };

    // What the loader reported while it built the widget named `widget`.
    struct Warning {
        QString widget;
        QString text;
    };

private:
    FormFile(QString path, QByteArray contents, QList<Element> elements);
    void require_once(const char *name) const;
    void require_no_warning(const char *name) const;
    QList<qint64> lines_of_widget(const QString &name) const;
    [[noreturn]] void fail_widget(const QWidget *found, const char *name,
                                  const char *expected_kind) const;
    [[noreturn]] void fail(const QString &what) const;

    QString path_;
    QByteArray contents_;
    QList<Element> elements_;
    // Left by the last apply_to for the checks of require.
    mutable QList<Warning> warnings_;
};
