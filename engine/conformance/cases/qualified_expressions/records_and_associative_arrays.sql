-- Qualified expressions build a whole record or associative array in one expression.
DECLARE
  TYPE point_t IS RECORD (x NUMBER, y NUMBER, label VARCHAR2(10));
  TYPE names_t IS TABLE OF VARCHAR2(10) INDEX BY PLS_INTEGER;
  TYPE scores_t IS TABLE OF NUMBER INDEX BY VARCHAR2(10);
  p point_t;
  names names_t;
  scores scores_t;
  i PLS_INTEGER;
  k VARCHAR2(10);
  base PLS_INTEGER := 10;
  PROCEDURE show(pt point_t) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(pt.x || ',' || pt.y || ' ' || NVL(pt.label, '-'));
  END;
BEGIN
  p := point_t(1, 2, 'first');
  show(p);
  show(point_t(y => 5, label => 'named', x => 4));
  show(point_t(label => 'rest', OTHERS => 0));
  names := names_t(3 => 'three', 1 => 'one', -2 => 'minus two', base + 1 => 'eleven');
  i := names.FIRST;
  WHILE i IS NOT NULL LOOP
    DBMS_OUTPUT.PUT_LINE(i || ' ' || names(i));
    i := names.NEXT(i);
  END LOOP;
  scores := scores_t('beta' => 2, 'alpha' => 1, 'beta' => 3);
  k := scores.FIRST;
  WHILE k IS NOT NULL LOOP
    DBMS_OUTPUT.PUT_LINE(k || ' ' || scores(k));
    k := scores.NEXT(k);
  END LOOP;
  names := names_t();
  DBMS_OUTPUT.PUT_LINE('empty: ' || names.COUNT);
END;
/
DECLARE
  TYPE names_t IS TABLE OF VARCHAR2(10) INDEX BY PLS_INTEGER;
  names names_t;
BEGIN
  names := names_t(NULL => 'x');
END;
/
