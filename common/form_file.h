#pragma once

#include "common/startup_error.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>

#include <functional>

// A Qt Designer form read from disk. Reading checks that the bytes are a well-formed form
// whose top-level widget is a QMainWindow; applying builds the widgets into a page.
// Every failure is a StartupError whose message names the file.
class FormFile {
public:
    static FormFile read(const QString &path);

    const QString &path() const { return path_; }

    // Makes the form's widget `name` of class `class_name` under `parent` as a page's own
    // class derived from it, or returns nullptr to leave it to the form loader.
    using WidgetMaker =
        std::function<QWidget *(const QString &class_name, const QString &name, QWidget *parent)>;

    // Builds the form's widgets into `page`. Needs the application object.
    void apply_to(QMainWindow *page, const WidgetMaker &make = {}) const;

    // The form's widget `name` as a `Widget`, or a StartupError naming the widget and the
    // kind expected.
    template <class Widget> Widget *require(const QMainWindow *page, const char *name) const {
        QWidget *found = page->findChild<QWidget *>(QString::fromLatin1(name));
        auto *typed = qobject_cast<Widget *>(found);
        if (!typed) {
            fail_widget(found, name, Widget::staticMetaObject.className());
        }
        return typed;
    }

private:
    FormFile(QString path, QByteArray contents);
    [[noreturn]] void fail_widget(const QWidget *found, const char *name,
                                  const char *expected_kind) const;
    [[noreturn]] void fail(const QString &what) const;

    QString path_;
    QByteArray contents_;
};
