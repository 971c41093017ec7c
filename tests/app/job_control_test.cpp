/*
 * A Qt Test program whose class declares no test slots, so it runs no tests.
 */
#include <QtTest>
class T : public QObject {
  Q_OBJECT
};
QTEST_MAIN(T)
#include "job_control_test.moc"
