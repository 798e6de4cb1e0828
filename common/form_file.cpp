#include "common/form_file.h"

#include <QBuffer>
#include <QFile>
#include <QUiLoader>
#include <QXmlStreamReader>

namespace {

// Hands the page itself to the loader as the form's top-level QMainWindow, so that the
// form's widgets become the page's own children, and lets the page make some of them.
class PageLoader : public QUiLoader {
public:
    PageLoader(QMainWindow *page, const FormFile::WidgetMaker &make) : page_(page), make_(make) {}

    QWidget *createWidget(const QString &class_name, QWidget *parent,
                          const QString &name) override {
        if (!parent && !root_created_ && class_name == QLatin1String("QMainWindow")) {
            root_created_ = true;
            page_->setObjectName(name);
            return page_;
        }
        if (make_) {
            if (QWidget *made = make_(class_name, name, parent)) {
                made->setObjectName(name);
                return made;
            }
        }
        return QUiLoader::createWidget(class_name, parent, name);
    }

private:
    QMainWindow *page_;
    const FormFile::WidgetMaker &make_;
    bool root_created_ = false;
};

// The class of the form's top-level widget, or an empty string with `error` set.
QString top_level_class(const QByteArray &contents, QString &error) {
    QXmlStreamReader xml(contents);
    QString root_class;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && xml.name() != QLatin1String("ui")) {
                error = QStringLiteral("the root element is <%1>, not <ui>").arg(xml.name());
                return {};
            }
            if (depth == 2 && root_class.isEmpty() && xml.name() == QLatin1String("widget")) {
                root_class = xml.attributes().value(QLatin1String("class")).toString();
                if (root_class.isEmpty()) {
                    root_class = QStringLiteral("(no class)");
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("%1 at line %2, column %3")
                    .arg(xml.errorString())
                    .arg(xml.lineNumber())
                    .arg(xml.columnNumber());
        return {};
    }
    if (root_class.isEmpty()) {
        error = QStringLiteral("it holds no top-level widget");
    }
    return root_class;
}

} // namespace

FormFile::FormFile(QString path, QByteArray contents)
    : path_(std::move(path)), contents_(std::move(contents)) {}

FormFile FormFile::read(const QString &path) {
    QFile file(path);
    if (!file.exists()) {
        throw StartupError(QStringLiteral("%1: form file not found in the working directory")
                               .arg(path)
                               .toStdString());
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw StartupError(QStringLiteral("%1: cannot read form file: %2")
                               .arg(path, file.errorString())
                               .toStdString());
    }
    FormFile form(path, file.readAll());
    QString error;
    const QString root_class = top_level_class(form.contents_, error);
    if (!error.isEmpty()) {
        form.fail(QStringLiteral("not a valid form: %1").arg(error));
    }
    if (root_class != QLatin1String("QMainWindow")) {
        form.fail(QStringLiteral("not a valid form: its top-level widget is a %1, expected a "
                                 "QMainWindow")
                      .arg(root_class));
    }
    return form;
}

void FormFile::apply_to(QMainWindow *page, const WidgetMaker &make) const {
    QByteArray contents = contents_;
    QBuffer buffer(&contents);
    buffer.open(QIODevice::ReadOnly);
    PageLoader loader(page, make);
    QWidget *loaded = loader.load(&buffer);
    if (loaded != page) {
        fail(QStringLiteral("not a valid form: %1").arg(loader.errorString()));
    }
}

void FormFile::fail_widget(const QWidget *found, const char *name,
                           const char *expected_kind) const {
    if (!found) {
        fail(QStringLiteral("the form has no widget named '%1' (expected a %2)")
                 .arg(QLatin1String(name), QLatin1String(expected_kind)));
    }
    fail(QStringLiteral("widget '%1' is a %2, expected a %3")
             .arg(QLatin1String(name), QLatin1String(found->metaObject()->className()),
                  QLatin1String(expected_kind)));
}

void FormFile::fail(const QString &what) const {
    throw StartupError(QStringLiteral("%1: %2").arg(path_, what).toStdString());
}
