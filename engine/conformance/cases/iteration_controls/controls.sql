-- The iteration controls of FOR: steps, several controls, WHILE and WHEN, expressions,
-- collections.
DECLARE
  TYPE nums_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  TYPE names_t IS TABLE OF VARCHAR2(10) INDEX BY VARCHAR2(10);
  nums nums_t := nums_t(1 => 10, 3 => 30, 7 => 70);
  names names_t := names_t('b' => 'bee', 'a' => 'ay');
  line VARCHAR2(200);
BEGIN
  FOR i IN 1 .. 10 BY 3 LOOP
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('by 3:' || line);
  line := NULL;
  FOR i IN REVERSE 1 .. 10 BY 4 LOOP
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('reverse by 4:' || line);
  line := NULL;
  FOR i IN 1 .. 2, 5 .. 6, REVERSE 8 .. 9 LOOP
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('three ranges:' || line);
  line := NULL;
  FOR i IN 1 .. 10 WHEN MOD(i, 3) = 0 LOOP
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('when:' || line);
  line := NULL;
  FOR i IN 1 .. 10 WHILE i * i < 20, 8 .. 9 LOOP
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('while, then a range:' || line);
  line := NULL;
  FOR i IN 1, REPEAT i * 2 WHILE i < 50 LOOP
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('repeat:' || line);
  line := NULL;
  FOR v IN VALUES OF nums LOOP
    line := line || ' ' || v;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('values:' || line);
  line := NULL;
  FOR i IN REVERSE INDICES OF nums LOOP
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('reverse indices:' || line);
  line := NULL;
  FOR k, v IN PAIRS OF names LOOP
    line := line || ' ' || k || '=' || v;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('pairs:' || line);
  line := NULL;
  FOR v VARCHAR2(10) IN VALUES OF names WHEN v <> 'ay' LOOP
    line := line || ' ' || v;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('typed values:' || line);
  line := NULL;
  FOR i IN 1 .. 100 BY 10 LOOP
    EXIT WHEN i > 30;
    CONTINUE WHEN i = 11;
    line := line || ' ' || i;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('exit and continue:' || line);
END;
/
