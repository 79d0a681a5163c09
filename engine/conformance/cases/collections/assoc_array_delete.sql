DECLARE
  TYPE tab_t IS TABLE OF NUMBER INDEX BY BINARY_INTEGER;
  t tab_t;
  PROCEDURE show(label VARCHAR2) IS
    i BINARY_INTEGER := t.FIRST;
  BEGIN
    DBMS_OUTPUT.PUT(label || ' (' || t.COUNT || '):');
    WHILE i IS NOT NULL LOOP
      DBMS_OUTPUT.PUT(' ' || i);
      i := t.NEXT(i);
    END LOOP;
    DBMS_OUTPUT.NEW_LINE;
  END;
BEGIN
  FOR k IN 1 .. 10 LOOP
    t(k) := k * k;
  END LOOP;
  show('filled');
  t.DELETE(3);
  t.DELETE(42);
  show('delete(3), delete(42)');
  t.DELETE(5, 7);
  show('delete(5,7)');
  t.DELETE(9, 8);
  show('delete(9,8)');
  t.DELETE;
  show('delete');
  t(2) := 4;
  show('reused');
END;
/
