-- Mutually recursive local functions need a forward declaration.
DECLARE
  FUNCTION is_odd(n NATURAL) RETURN BOOLEAN;
  FUNCTION is_even(n NATURAL) RETURN BOOLEAN IS
  BEGIN
    IF n = 0 THEN
      RETURN TRUE;
    END IF;
    RETURN is_odd(n - 1);
  END;
  FUNCTION is_odd(n NATURAL) RETURN BOOLEAN IS
  BEGIN
    IF n = 0 THEN
      RETURN FALSE;
    END IF;
    RETURN is_even(n - 1);
  END;
BEGIN
  FOR i IN 0 .. 3 LOOP
    IF is_even(i) THEN
      DBMS_OUTPUT.PUT_LINE(i || ' even');
    ELSE
      DBMS_OUTPUT.PUT_LINE(i || ' odd');
    END IF;
  END LOOP;
END;
/
