DECLARE
  b BOOLEAN;
  t BOOLEAN := TRUE;
  f CONSTANT BOOLEAN := FALSE;
  FUNCTION show(x BOOLEAN) RETURN VARCHAR2 IS
  BEGIN
    IF x THEN
      RETURN 'TRUE';
    ELSIF NOT x THEN
      RETURN 'FALSE';
    END IF;
    RETURN 'NULL';
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE(show(b) || ' ' || show(t) || ' ' || show(f));
  b := 1 < 2;
  DBMS_OUTPUT.PUT_LINE(show(b));
  b := NOT b;
  DBMS_OUTPUT.PUT_LINE(show(b));
  b := t AND NOT f;
  DBMS_OUTPUT.PUT_LINE(show(b));
  b := (3 > 2) = (2 > 1);
  DBMS_OUTPUT.PUT_LINE(show(b));
  b := NULL;
  DBMS_OUTPUT.PUT_LINE(show(b));
  IF b IS NULL AND t IS NOT NULL THEN
    DBMS_OUTPUT.PUT_LINE('IS NULL works on BOOLEAN');
  END IF;
END;
/
