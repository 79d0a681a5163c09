DECLARE
  n NUMBER;
  c BOOLEAN;
  k PLS_INTEGER := 0;
BEGIN
  IF n = 1 THEN
    DBMS_OUTPUT.PUT_LINE('wrong');
  ELSIF n <> 1 THEN
    DBMS_OUTPUT.PUT_LINE('wrong');
  ELSE
    DBMS_OUTPUT.PUT_LINE('NULL condition takes ELSE');
  END IF;
  IF NOT (n = 1) THEN
    DBMS_OUTPUT.PUT_LINE('wrong');
  ELSE
    DBMS_OUTPUT.PUT_LINE('NOT NULL condition takes ELSE');
  END IF;
  WHILE c LOOP
    k := k + 1;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('WHILE NULL ran ' || k || ' times');
  LOOP
    k := k + 1;
    EXIT WHEN k > 2 OR c;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('EXIT WHEN NULL OR TRUE exits: ' || k);
  CASE n
    WHEN NULL THEN DBMS_OUTPUT.PUT_LINE('wrong');
    ELSE DBMS_OUTPUT.PUT_LINE('CASE n WHEN NULL never matches');
  END CASE;
  DBMS_OUTPUT.PUT_LINE(CASE WHEN n IS NULL THEN 'searched CASE with IS NULL matches' END);
  DBMS_OUTPUT.PUT_LINE('[' || CASE n WHEN 1 THEN 'one' END || ']');
END;
/
