#include "common/form_file.h"

#include "common/regular_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QStringList>
#include <QUiLoader>
#include <QXmlStreamReader>

#include <optional>

namespace {

// Hands the page itself to the loader as the form's top-level QMainWindow, so that the
// form's widgets become the page's own children, and lets the page make some of them. Keeps
// what Qt reports while it builds off standard error, each warning with the widget being
// built, for the form to be judged by. Notes the first element it could not create: the
// loader leaves such an element out, with everything inside it, and carries on. One at a
// time, in the GUI thread.
class PageLoader : public QUiLoader {
public:
    PageLoader(QMainWindow *page, const FormFile::WidgetMaker &make) : page_(page), make_(make) {}

    QWidget *build(QIODevice *form) {
        current_ = this;
        previous_handler_ = qInstallMessageHandler(&PageLoader::take_message);
        QWidget *loaded = load(form);
        qInstallMessageHandler(previous_handler_);
        current_ = nullptr;
        return loaded;
    }

    QWidget *createWidget(const QString &class_name, QWidget *parent,
                          const QString &name) override {
        // The loader applies a widget's properties right after creating it, so this is the
        // widget that any warning until the next one is about.
        building_ = name;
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
        QWidget *widget = QUiLoader::createWidget(class_name, parent, name);
        note_if_missing(widget, QStringLiteral("widget"), class_name, name);
        return widget;
    }

    QLayout *createLayout(const QString &class_name, QObject *parent,
                          const QString &name) override {
        QLayout *layout = QUiLoader::createLayout(class_name, parent, name);
        note_if_missing(layout, QStringLiteral("layout"), class_name, name);
        return layout;
    }

    const std::optional<FormFile::Element> &first_missing() const { return first_missing_; }
    const QList<FormFile::Warning> &warnings() const { return warnings_; }

private:
    static void take_message(QtMsgType type, const QMessageLogContext &context,
                             const QString &message) {
        if (type == QtFatalMsg && current_->previous_handler_) {
            current_->previous_handler_(type, context, message); // the process ends with it
            return;
        }
        if (type == QtDebugMsg || type == QtInfoMsg) {
            return;
        }
        QString text = message;
        // The loader quotes some messages and prefixes others.
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) &&
            text.endsWith(QLatin1Char('"'))) {
            text = text.mid(1, text.size() - 2);
        }
        const QLatin1String prefix("Designer: ");
        if (text.startsWith(prefix)) {
            text.remove(0, prefix.size());
        }
        current_->warnings_.append({current_->building_, text});
    }

    void note_if_missing(const QObject *created, const QString &tag, const QString &class_name,
                         const QString &name) {
        if (!created && !first_missing_) {
            first_missing_ = FormFile::Element{tag, class_name, name, 0};
        }
    }

    static PageLoader *current_;
    QtMessageHandler previous_handler_ = nullptr;
    QMainWindow *page_;
    const FormFile::WidgetMaker &make_;
    bool root_created_ = false;
    QString building_;
    std::optional<FormFile::Element> first_missing_;
    QList<FormFile::Warning> warnings_;
};

PageLoader *PageLoader::current_ = nullptr;

// The forms hold Qt's own widgets only, yet a loader opens every designer plugin under the
// library paths as it is made; the web view's and the Quick widget's bring a browser engine,
// OpenGL and a shader compiler into the process, some 60 MB. The paths are hidden from it
// while it is made.
class NoDesignerPlugins {
public:
    NoDesignerPlugins() : library_paths_(QCoreApplication::libraryPaths()) {
        QCoreApplication::setLibraryPaths({});
    }
    ~NoDesignerPlugins() { QCoreApplication::setLibraryPaths(library_paths_); }
    NoDesignerPlugins(const NoDesignerPlugins &) = delete;
    NoDesignerPlugins &operator=(const NoDesignerPlugins &) = delete;

private:
    const QStringList library_paths_;
};

struct Outline {
    QString root_class;
    QList<FormFile::Element> elements;
    QString error;
};

// The form's top-level class and every widget and layout in it, or `error` set.
Outline outline_of(const QByteArray &contents) {
    QXmlStreamReader xml(contents);
    Outline outline;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && xml.name() != QLatin1String("ui")) {
                outline.error =
                    QStringLiteral("the root element is <%1>, not <ui>").arg(xml.name());
                return outline;
            }
            const bool is_widget = xml.name() == QLatin1String("widget");
            if (is_widget || xml.name() == QLatin1String("layout")) {
                outline.elements.append({xml.name().toString(),
                                         xml.attributes().value(QLatin1String("class")).toString(),
                                         xml.attributes().value(QLatin1String("name")).toString(),
                                         xml.lineNumber()});
            }
            if (depth == 2 && outline.root_class.isEmpty() && is_widget) {
                outline.root_class = outline.elements.last().class_name;
                if (outline.root_class.isEmpty()) {
                    outline.root_class = QStringLiteral("(no class)");
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError()) {
        outline.error = QStringLiteral("%1 at line %2, column %3")
                            .arg(xml.errorString())
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber());
    } else if (outline.root_class.isEmpty()) {
        outline.error = QStringLiteral("it holds no top-level widget");
    }
    return outline;
}

} // namespace

FormFile::FormFile(QString path, QByteArray contents, QList<Element> elements)
    : path_(std::move(path)), contents_(std::move(contents)), elements_(std::move(elements)) {}

FormFile FormFile::read(const QString &path) {
    std::optional<QByteArray> contents = read_regular_file(path);
    if (!contents) {
        throw StartupError(QStringLiteral("%1: form file not found in the working directory")
                               .arg(path)
                               .toStdString());
    }
    Outline outline = outline_of(*contents);
    FormFile form(path, std::move(*contents), std::move(outline.elements));
    if (!outline.error.isEmpty()) {
        form.fail(QStringLiteral("not a valid form: %1").arg(outline.error));
    }
    if (outline.root_class != QLatin1String("QMainWindow")) {
        form.fail(QStringLiteral("not a valid form: its top-level widget is a %1, expected a "
                                 "QMainWindow")
                      .arg(outline.root_class));
    }
    return form;
}

FormFile FormFile::find(const QString &name, const QString &fallback_folder) {
    // Whatever stands under the name here counts, a broken link too: reading it says why.
    const QFileInfo here(name);
    if (here.exists() || here.isSymLink()) {
        return read(name);
    }
    const QString fallback = QDir(fallback_folder).filePath(name);
    if (!QFileInfo::exists(fallback)) {
        throw StartupError(QStringLiteral("%1: form file not found in the working directory, "
                                          "nor among the installed program's forms")
                               .arg(name)
                               .toStdString());
    }
    return read(fallback);
}

void FormFile::apply_to(QMainWindow *page, const WidgetMaker &make) const {
    QByteArray contents = contents_;
    QBuffer buffer(&contents);
    buffer.open(QIODevice::ReadOnly);
    std::optional<NoDesignerPlugins> hidden_plugins(std::in_place);
    PageLoader loader(page, make);
    hidden_plugins.reset();
    QWidget *loaded = loader.build(&buffer);
    if (loaded != page) {
        fail(QStringLiteral("not a valid form: %1").arg(loader.errorString()));
    }
    if (const std::optional<Element> &missing = loader.first_missing()) {
        qint64 line = 0;
        for (const Element &element : elements_) {
            if (element.tag == missing->tag && element.name == missing->name &&
                element.class_name == missing->class_name) {
                line = element.line;
                break;
            }
        }
        fail(QStringLiteral("line %1: %2 '%3' has the class '%4', which the form loader cannot "
                            "create")
                 .arg(line)
                 .arg(missing->tag, missing->name, missing->class_name));
    }
    warnings_ = loader.warnings();
}

QList<qint64> FormFile::lines_of_widget(const QString &name) const {
    QList<qint64> lines;
    for (const Element &element : elements_) {
        if (element.tag == QLatin1String("widget") && element.name == name) {
            lines.append(element.line);
        }
    }
    return lines;
}

void FormFile::require_once(const char *name) const {
    const QList<qint64> lines = lines_of_widget(QLatin1String(name));
    if (lines.size() < 2) {
        return;
    }
    QStringList numbers;
    for (const qint64 line : lines) {
        numbers.append(QString::number(line));
    }
    fail(QStringLiteral("widget '%1' is defined %2 times (lines %3); the program needs exactly "
                        "one")
             .arg(QLatin1String(name))
             .arg(lines.size())
             .arg(numbers.join(QStringLiteral(", "))));
}

void FormFile::require_no_warning(const char *name) const {
    for (const Warning &warning : warnings_) {
        if (warning.widget == QLatin1String(name)) {
            fail(QStringLiteral("line %1: widget '%2': the form loader reports: %3")
                     .arg(lines_of_widget(warning.widget).value(0))
                     .arg(warning.widget, warning.text));
        }
    }
}

void FormFile::fail_widget(const QWidget *found, const char *name,
                           const char *expected_kind) const {
    if (!found) {
        fail(QStringLiteral("the form has no widget named '%1' (expected a %2)")
                 .arg(QLatin1String(name), QLatin1String(expected_kind)));
    }
    fail(QStringLiteral("line %1: widget '%2' is a %3, expected a %4")
             .arg(lines_of_widget(QLatin1String(name)).value(0))
             .arg(QLatin1String(name), QLatin1String(found->metaObject()->className()),
                  QLatin1String(expected_kind)));
}

void FormFile::fail(const QString &what) const {
    throw StartupError(QStringLiteral("%1: %2").arg(path_, what).toStdString());
}
