DECLARE
  TYPE nt_t IS TABLE OF VARCHAR2(10);
  t nt_t := nt_t('a', 'b', 'c');
  PROCEDURE show(label VARCHAR2) IS
    i PLS_INTEGER := t.FIRST;
  BEGIN
    DBMS_OUTPUT.PUT(label || ' count=' || t.COUNT || ' last=' || t.LAST || ':');
    WHILE i IS NOT NULL LOOP
      DBMS_OUTPUT.PUT(' ' || i || '=' || NVL(t(i), '-'));
      i := t.NEXT(i);
    END LOOP;
    DBMS_OUTPUT.NEW_LINE;
  END;
BEGIN
  show('constructed');
  t.EXTEND;
  show('extend');
  t(4) := 'd';
  t.EXTEND(2);
  show('extend(2)');
  t.EXTEND(2, 1);
  show('extend(2,1)');
  t.TRIM;
  show('trim');
  t.TRIM(3);
  show('trim(3)');
  DBMS_OUTPUT.PUT_LINE('limit=[' || t.LIMIT || ']');
END;
/
