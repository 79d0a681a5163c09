DECLARE
  i PLS_INTEGER := 0;
BEGIN
  LOOP
    i := i + 1;
    IF i = 3 THEN
      EXIT;
    END IF;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('basic loop: ' || i);
  LOOP
    i := i + 1;
    EXIT WHEN i >= 5;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('exit when: ' || i);
  WHILE i < 8 LOOP
    i := i + 1;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('while: ' || i);
  WHILE i < 0 LOOP
    DBMS_OUTPUT.PUT_LINE('never');
  END LOOP;
  FOR j IN 1 .. 3 LOOP
    DBMS_OUTPUT.PUT('for ' || j || ' ');
  END LOOP;
  DBMS_OUTPUT.NEW_LINE;
  FOR j IN REVERSE 1 .. 3 LOOP
    DBMS_OUTPUT.PUT('reverse ' || j || ' ');
  END LOOP;
  DBMS_OUTPUT.NEW_LINE;
  FOR j IN 3 .. 1 LOOP
    DBMS_OUTPUT.PUT_LINE('never');
  END LOOP;
  FOR j IN REVERSE 3 .. 1 LOOP
    DBMS_OUTPUT.PUT_LINE('never');
  END LOOP;
  FOR j IN 5 .. 5 LOOP
    DBMS_OUTPUT.PUT_LINE('single ' || j);
  END LOOP;
  FOR j IN -2 .. 0 LOOP
    DBMS_OUTPUT.PUT('neg ' || j || ' ');
  END LOOP;
  DBMS_OUTPUT.NEW_LINE;
END;
/
