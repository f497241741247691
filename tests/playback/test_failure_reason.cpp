// Why the player says it cannot play a file the system would not open.
#include "player/playback_failure.h"

#include <QTest>

#include <cerrno>
#include <system_error>

Q_DECLARE_METATYPE(player::FailureReason)
Q_DECLARE_METATYPE(std::error_code)

class FailureReasonTest : public QObject {
    Q_OBJECT
private slots:
    void reasonForOpenError_data();
    void reasonForOpenError();
};

void FailureReasonTest::reasonForOpenError_data() {
    using player::FailureReason;
    QTest::addColumn<std::error_code>("error");
    QTest::addColumn<FailureReason>("expected");
    const auto system = [](int value) {
        return std::error_code(value, std::system_category());
    };
    QTest::newRow("folder") << system(EISDIR) << FailureReason::Folder;
    QTest::newRow("no permission") << system(EACCES) << FailureReason::AccessDenied;
    QTest::newRow("not permitted") << system(EPERM) << FailureReason::AccessDenied;
    QTest::newRow("socket") << system(ENXIO) << FailureReason::NotAFile;
    QTest::newRow("network share gone") << system(ENOTCONN) << FailureReason::Unreachable;
    QTest::newRow("stale network file") << system(ESTALE) << FailureReason::Unreachable;
    QTest::newRow("missing") << system(ENOENT) << FailureReason::Unreadable;
    QTest::newRow("disk error") << system(EIO) << FailureReason::Unreadable;
    QTest::newRow("another category")
        << std::make_error_code(std::io_errc::stream) << FailureReason::Unreadable;
}

void FailureReasonTest::reasonForOpenError() {
    QFETCH(std::error_code, error);
    QFETCH(player::FailureReason, expected);
    QCOMPARE(player::FailureReasonFor(error), expected);
}

QTEST_GUILESS_MAIN(FailureReasonTest)
#include "test_failure_reason.moc"
