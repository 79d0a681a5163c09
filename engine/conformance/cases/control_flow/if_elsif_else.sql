DECLARE
  PROCEDURE classify(n NUMBER) IS
  BEGIN
    IF n < 0 THEN
      DBMS_OUTPUT.PUT_LINE(n || ' negative');
    ELSIF n = 0 THEN
      DBMS_OUTPUT.PUT_LINE(n || ' zero');
    ELSIF n < 10 THEN
      DBMS_OUTPUT.PUT_LINE(n || ' small');
    ELSIF n < 5 THEN
      DBMS_OUTPUT.PUT_LINE('unreachable');
    ELSE
      DBMS_OUTPUT.PUT_LINE(n || ' large');
    END IF;
  END;
BEGIN
  classify(-3);
  classify(0);
  classify(4);
  classify(10);
  classify(NULL);
  IF 1 = 1 THEN
    IF 2 = 3 THEN
      NULL;
    ELSE
      DBMS_OUTPUT.PUT_LINE('nested else');
    END IF;
  END IF;
END;
/
