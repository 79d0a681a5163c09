-- Associative arrays are sparse, sorted by key, and never NULL.
DECLARE
  TYPE tab_t IS TABLE OF VARCHAR2(10) INDEX BY PLS_INTEGER;
  t tab_t;
  i PLS_INTEGER;
BEGIN
  DBMS_OUTPUT.PUT_LINE('empty count=' || t.COUNT || ' first=[' || t.FIRST || '] last=[' || t.LAST || ']');
  t(10) := 'ten';
  t(-5) := 'minus five';
  t(1) := 'one';
  t(5) := 'five';
  t(1) := 'ONE';
  DBMS_OUTPUT.PUT_LINE('count=' || t.COUNT || ' first=' || t.FIRST || ' last=' || t.LAST);
  i := t.FIRST;
  WHILE i IS NOT NULL LOOP
    DBMS_OUTPUT.PUT_LINE(i || ' => ' || t(i));
    i := t.NEXT(i);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('next(2)=' || t.NEXT(2) || ' prior(2)=' || t.PRIOR(2) || ' next(10)=[' || t.NEXT(10) || '] prior(-5)=[' || t.PRIOR(-5) || '] prior(100)=' || t.PRIOR(100));
  IF t.EXISTS(5) AND NOT t.EXISTS(4) THEN
    DBMS_OUTPUT.PUT_LINE('exists ok');
  END IF;
  DBMS_OUTPUT.PUT_LINE('limit=[' || t.LIMIT || ']');
  i := t.LAST;
  WHILE i IS NOT NULL LOOP
    DBMS_OUTPUT.PUT(i || ' ');
    i := t.PRIOR(i);
  END LOOP;
  DBMS_OUTPUT.NEW_LINE;
END;
/
