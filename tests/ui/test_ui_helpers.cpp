#include "tag/trailer.h"
#include "tests/support/trailer_bytes.h"
#include "ui/browser/compose_selected_path.h"
#include "ui/browser/folder_failure_text.h"
#include "ui/browser/natural_order.h"
#include "ui/tag_panel/save_failure_text.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cerrno>
#include <ios>
#include <string>

Q_DECLARE_METATYPE(std::string)

class UiHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void composeSelectedPath_data();
    void composeSelectedPath();
    void composeKeepsNativeBytes();
    void saveFailureReason_data();
    void saveFailureReason();
    void saveFailureFollowUp_data();
    void saveFailureFollowUp();
    void folderFailureReason_data();
    void folderFailureReason();
    void reasonOfAnotherCategory();
    void naturalOrder_data();
    void naturalOrder();
};

void UiHelpersTest::composeSelectedPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root") << "/"
                          << "tema.mp3"
                          << "/tema.mp3";
    QTest::newRow("folder") << "/home/ana/Música"
                            << "tema.mp3"
                            << "/home/ana/Música/tema.mp3";
    QTest::newRow("folder ending in /") << "/home/ana/"
                                        << "tema.mp3"
                                        << "/home/ana/tema.mp3";
    QTest::newRow("no file selected") << "/home/ana/Música"
                                      << ""
                                      << "/home/ana/Música/";
}

void UiHelpersTest::composeSelectedPath() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const auto composed = ui::ComposeSelectedPath(folder.toStdString(), file.toStdString());
    QCOMPARE(QString::fromStdString(composed.native()), expected);
}

void UiHelpersTest::composeKeepsNativeBytes() {
    const std::string latin1Name = "can\xe7i\xf3n.mp3"; // not valid UTF-8
    QCOMPARE(ui::ComposeSelectedPath("/m\xfasica", latin1Name).native(), "/m\xfasica/" + latin1Name);
}

void UiHelpersTest::saveFailureReason_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("tagCategory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << ENOENT << false << "el archivo ya no existe";
    QTest::newRow("no permission") << EACCES << false << "no tiene permiso para modificar el archivo";
    QTest::newRow("not permitted") << EPERM << false << "no tiene permiso para modificar el archivo";
    QTest::newRow("read-only disk") << EROFS << false << "el disco es de solo lectura";
    QTest::newRow("folder") << EISDIR << false << "es una carpeta, no un archivo";
    QTest::newRow("disk full") << ENOSPC << false << "el disco está lleno";
    QTest::newRow("quota") << EDQUOT << false << "el disco está lleno";
    QTest::newRow("too large") << EFBIG << false << "el archivo es demasiado grande";
    QTest::newRow("device") << int(tag::TrailerError::NotARegularFile) << true
                            << "no es un archivo normal, sino una carpeta o un dispositivo";
    QTest::newRow("in use")
        << int(tag::TrailerError::FileInUse) << true
        << "otro programa está escribiendo en el archivo; vuelva a intentarlo cuando termine";
    QTest::newRow("replaced") << int(tag::TrailerError::FileReplaced) << true
                              << "el archivo se ha sustituido por otro desde que se eligió; elíjalo de nuevo "
                                 "en la lista para ver la etiqueta que tiene ahora";
    QTest::newRow("disk error") << EIO << false << "error de lectura o escritura en el disco";
    QTest::newRow("link loop") << ELOOP << false << "la ruta tiene demasiados enlaces simbólicos";
    QTest::newRow("long name") << ENAMETOOLONG << false
                               << "el nombre o la ruta del archivo es demasiado largo";
    QTest::newRow("locked") << EWOULDBLOCK << false << "otro programa tiene el archivo bloqueado";
    QTest::newRow("stale network file") << ESTALE << false << "el archivo de red ya no está disponible";
    QTest::newRow("too many open files") << EMFILE << false << "hay demasiados archivos abiertos";
    QTest::newRow("no medium") << ENOMEDIUM << false << "el dispositivo no está disponible";
    QTest::newRow("other: Spanish with the error's name") << ECHRNG << false << "error del sistema ECHRNG";
}

void UiHelpersTest::saveFailureReason() {
    QFETCH(int, value);
    QFETCH(bool, tagCategory);
    QFETCH(QString, expected);
    const std::error_code error = tagCategory ? std::error_code(value, tag::TrailerCategory())
                                              : std::error_code(value, std::system_category());
    QCOMPARE(ui::SaveFailureReason(error), expected);
}

void UiHelpersTest::saveFailureFollowUp_data() {
    QTest::addColumn<int>("value"); // the save's errno
    QTest::addColumn<int>("left");
    QTest::addColumn<std::string>("file"); // the file's bytes after the save
    QTest::addColumn<bool>("othersFile");  // the file belongs to another user
    QTest::addColumn<QString>("expected");
    const std::string audio(300, 'a');
    QTest::newRow("own file: remove its protection")
        << EACCES << int(tag::LeftInFile::AsItWas) << audio << false
        << "Quite la protección contra escritura del archivo (en sus propiedades, «Permisos») y vuelva a "
           "intentarlo.";
    QTest::newRow("another user's file: ask or copy")
        << EACCES << int(tag::LeftInFile::AsItWas) << audio << true
        << "El archivo es de otro usuario: pídale permiso para modificarlo, o copie el archivo a su carpeta "
           "personal y guarde la etiqueta en la copia.";
    QTest::newRow("read-only disk")
        << EROFS << int(tag::LeftInFile::AsItWas) << audio << false
        << "Si es una tarjeta o una memoria con el seguro contra escritura puesto, quítelo y vuelva a "
           "intentarlo; si no, copie el archivo a un disco en el que se pueda escribir y guarde la etiqueta "
           "allí.";
    QTest::newRow("disk error, undone: nothing to add")
        << EIO << int(tag::LeftInFile::AsItWas) << audio << false << "";
    QTest::newRow("not undone: the new tag is there")
        << EIO << int(tag::LeftInFile::NewTrailer) << audio + test::Trailer("Nuevo") << false
        << "Tampoco se pudo dejar el archivo como estaba: ya tiene la etiqueta nueva, aunque puede que no "
           "haya llegado a escribirse en el disco.";
    QTest::newRow("not undone: another tag, read back")
        << EIO << int(tag::LeftInFile::Unknown) << audio + test::Trailer("Mezcla  ") << false
        << "Tampoco se pudo dejar el archivo como estaba: ahora termina en una etiqueta que no es ni la "
           "anterior ni la nueva, con el título «\u2068Mezcla\u2069».";
    QTest::newRow("not undone: no tag left")
        << ENOSPC << int(tag::LeftInFile::Unknown) << audio + "TA" << false
        << "Tampoco se pudo dejar el archivo como estaba: ahora no termina en ninguna etiqueta.";
}

void UiHelpersTest::saveFailureFollowUp() {
    QFETCH(int, value);
    QFETCH(int, left);
    QFETCH(std::string, file);
    QFETCH(bool, othersFile);
    QFETCH(QString, expected);
    if (othersFile && ::geteuid() != 0)
        QSKIP("giving the file to another user needs root");
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path path = dir.path().toStdString() + "/tema.mp3";
    test::WriteBytes(path, file);
    if (othersFile)
        QCOMPARE(::chown(path.c_str(), 65534, 65534), 0);
    const tag::SaveResult saved{std::error_code(value, std::system_category()), tag::LeftInFile(left)};
    QCOMPARE(ui::SaveFailureFollowUp(saved, path), expected);
}

void UiHelpersTest::folderFailureReason_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no permission") << EACCES << "no tiene permiso";
    QTest::newRow("removed") << ENOENT << "la carpeta ya no existe";
    QTest::newRow("long path") << ENAMETOOLONG << "su ruta es demasiado larga";
    QTest::newRow("stale network folder") << ESTALE << "la carpeta de red ya no está disponible";
    QTest::newRow("no medium") << ENOMEDIUM << "el dispositivo no está disponible";
    QTest::newRow("no memory") << ENOMEM << "no hay memoria suficiente";
    QTest::newRow("other: Spanish with the error's name") << ECHRNG << "error del sistema ECHRNG";
}

void UiHelpersTest::folderFailureReason() {
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(ui::FolderFailureReason(std::error_code(value, std::generic_category())), expected);
}

void UiHelpersTest::reasonOfAnotherCategory() {
    const std::error_code error = std::make_error_code(std::io_errc::stream);
    const QString expected = QStringLiteral("error desconocido (iostream 1)");
    QCOMPARE(ui::FolderFailureReason(error), expected);
    QCOMPARE(ui::SaveFailureReason(error), expected);
}

QTEST_GUILESS_MAIN(UiHelpersTest)
void UiHelpersTest::naturalOrder_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::newRow("case ignored") << "abc"
                                  << "ABD";
    QTest::newRow("accent ignored") << "Álbum"
                                    << "b";
    QTest::newRow("numbers by value") << "Pista 2"
                                      << "pista 10";
    QTest::newRow("leading zeros") << "pista 02"
                                   << "Pista 3";
    QTest::newRow("shorter number first") << "9 z"
                                          << "10 a";
    QTest::newRow("ñ after n") << "nz"
                               << "ña";
    QTest::newRow("ñ before o") << "Ñu"
                                << "o";
    QTest::newRow("n before ñ") << "Pino"
                                << "Piño";
    QTest::newRow("blank before letter") << "a b"
                                         << "ab";
    QTest::newRow("punctuation before digit") << "¡Olé!"
                                              << "1";
    QTest::newRow("digit before letter") << "99"
                                         << "a";
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF12") << "10";
    QTest::newRow("prefix first") << "Rock"
                                  << "Rock 1";
}

void UiHelpersTest::naturalOrder() {
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QVERIFY(ui::NaturalKeyOf(earlier) < ui::NaturalKeyOf(later));
    QVERIFY(!(ui::NaturalKeyOf(later) < ui::NaturalKeyOf(earlier)));
}

#include "test_ui_helpers.moc"
