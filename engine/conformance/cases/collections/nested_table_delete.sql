-- Deleted nested-table elements leave placeholders: reusable, skipped by NEXT, counted by TRIM and EXTEND.
DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  t nt_t := nt_t(10, 20, 30, 40, 50);
  PROCEDURE show(label VARCHAR2) IS
    i PLS_INTEGER := t.FIRST;
  BEGIN
    DBMS_OUTPUT.PUT(label || ' count=' || t.COUNT || ' first=' || t.FIRST || ' last=' || t.LAST || ':');
    WHILE i IS NOT NULL LOOP
      DBMS_OUTPUT.PUT(' ' || t(i));
      i := t.NEXT(i);
    END LOOP;
    DBMS_OUTPUT.NEW_LINE;
  END;
BEGIN
  t.DELETE(2);
  t.DELETE(1);
  show('delete(2), delete(1)');
  DBMS_OUTPUT.PUT_LINE('next(1)=' || t.NEXT(1) || ' prior(3)=[' || t.PRIOR(3) || ']');
  IF NOT t.EXISTS(2) THEN
    DBMS_OUTPUT.PUT_LINE('exists(2) is FALSE');
  END IF;
  t(2) := 22;
  show('t(2) reassigned');
  t.DELETE(5);
  show('delete(5)');
  t.EXTEND;
  t(6) := 60;
  show('extend after delete(5)');
  t.DELETE(4);
  t.TRIM(2);
  show('delete(4), trim(2)');
  t.DELETE(2, 3);
  show('delete(2,3)');
  t.DELETE;
  show('delete');
END;
/
