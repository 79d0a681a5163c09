-- Assignments to PLS_INTEGER elements and fields convert as to variables: NUMBER rounds, NULL
-- stays NULL, a value out of range raises ORA-01426 and leaves the target as it was.
DECLARE
  TYPE int_tab IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;
  TYPE pair IS RECORD (a PLS_INTEGER, b NATURAL);
  t int_tab;
  r pair;
  n NUMBER := -2.5;
  PROCEDURE show(label VARCHAR2, v PLS_INTEGER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(label || '=' || NVL(TO_CHAR(v), 'NULL'));
  END;
BEGIN
  t(1) := n;
  t(2) := NULL;
  t(3) := 2147483647.49;
  t(4) := t(3) - 1 + t(1) * 0;
  show('t(1)', t(1));
  show('t(2)', t(2));
  show('t(3)', t(3));
  show('t(4)', t(4));
  show('count', t.COUNT);
  r.a := 7.5;
  show('r.a', r.a);
  BEGIN
    t(1) := 2147483648;
  EXCEPTION
    WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('t(1) := 2147483648: ' || SQLERRM);
  END;
  show('t(1) kept', t(1));
  BEGIN
    r.a := t(3) + 1;
  EXCEPTION
    WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('r.a := t(3) + 1: ' || SQLERRM);
  END;
  show('r.a kept', r.a);
  BEGIN
    r.b := -1;
  EXCEPTION
    WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('r.b := -1: VALUE_ERROR');
  END;
END;
/
