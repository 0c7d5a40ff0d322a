#include "PictureFuzz.h"

#include "Exceptions.h"
#include "FuzzSupport.h"
#include "Picture.h"

#include <QGuiApplication>
#include <QImage>

namespace {

// Metafiles may hold text, and drawing text needs the application's font database. The
// decoders' warnings about each broken input are dropped: they would only slow the run.
void makeApplication()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
}

} // namespace

void fuzzPicture(const std::uint8_t* data, std::size_t size, const char* extension)
{
    fuzzSetUp();
    makeApplication();
    const QString fileName = QStringLiteral("input.") + QString::fromLatin1(extension);
    fuzzWriteFile(fileName, fuzzBytes(data, size));
    // Loaded for a copy's box, as imagestorm loads it: a metafile is drawn at that size.
    const QSize box(300, 300);
    TPicture picture;
    try {
        picture.LoadFromFile(fileName, box);
    } catch (const EInvalidGraphic&) {
        fuzzCheck(picture.isEmpty(), "a rejected picture leaves the picture empty");
        return;
    } catch (const Exception& e) {
        fuzzCheck(false, "a picture that exists fails only as not valid", e.message());
    }
    const QRect drawn = proportionalRect(picture.size(), box);
    fuzzCheck(QRect(QPoint(0, 0), box).contains(drawn) || drawn.isEmpty(),
              "the drawn part lies in the box");
    const QImage shown = renderProportional(picture, box);
    fuzzCheck(shown.size() == drawn.size() || (drawn.isEmpty() && shown.isNull()),
              "the copy is drawn at the proportional size");
}
