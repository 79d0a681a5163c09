BEGIN
  FOR i IN 1 .. 3 LOOP
    DECLARE
      n NUMBER := 0;
    BEGIN
      n := n + i;
      DBMS_OUTPUT.PUT_LINE('n=' || n);
    END;
  END LOOP;
END;
/
