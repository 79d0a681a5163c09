// Re-entry gates: a second entry is refused while the first runs, every way out leaves the gate,
// and a section moving to another gate lets go of the first.
#include "controller/section_gate.h"

#include <QtTest>
#include <functional>
#include <stdexcept>

using namespace ruvo::frontend;

class TestGates : public QObject {
    Q_OBJECT
private slots:
    void nestedEntryIsRefused() {
        CSectionGate gate;
        int runs = 0;
        std::function<void(int)> operation = [&](int depth) {
            CSection section;
            if (!section.TryEnter(&gate)) return;
            ++runs;
            if (depth < 3) operation(depth + 1);  // re-entered through the event loop, say
        };
        operation(0);
        QCOMPARE(runs, 1);
        QVERIFY(!gate.IsEntered());
        operation(0);
        QCOMPARE(runs, 2);
    }

    void leftOnEveryWayOut() {
        CSectionGate gate;
        const auto throwing = [&] {
            CSection section;
            QVERIFY(section.TryEnter(&gate));
            throw std::runtime_error("failure inside the operation");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, throwing());
        QVERIFY(!gate.IsEntered());
    }

    void differentGatesNest() {
        CSectionGate step, stop;
        CSection outer;
        QVERIFY(outer.TryEnter(&step));
        {
            CSection inner;
            QVERIFY(inner.TryEnter(&stop));
            QVERIFY(step.IsEntered() && stop.IsEntered());
        }
        QVERIFY(!stop.IsEntered());
        QVERIFY(step.IsEntered());
    }

    void missingGateAndSwitching() {
        CSection section;
        QVERIFY(!section.TryEnter(nullptr));
        CSectionGate first, second;
        QVERIFY(section.TryEnter(&first));
        QVERIFY(section.TryEnter(&second));
        QVERIFY(!first.IsEntered());
        QVERIFY(second.IsEntered());
        QVERIFY(!section.TryEnter(&second));  // already entered, by this very section
    }
};

QTEST_GUILESS_MAIN(TestGates)
#include "tst_gates.moc"
