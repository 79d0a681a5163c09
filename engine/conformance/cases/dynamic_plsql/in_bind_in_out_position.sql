-- A block that assigns a placeholder needs an OUT or IN OUT argument for it; an IN one is
-- refused before any of the block runs.
DECLARE
  n NUMBER := 1;
BEGIN
  EXECUTE IMMEDIATE 'BEGIN DBMS_OUTPUT.PUT_LINE(''ran''); :x := 2; END;' USING n;
END;
/
DECLARE
  n NUMBER := 1;
  m NUMBER;
BEGIN
  BEGIN
    EXECUTE IMMEDIATE 'BEGIN SELECT 5 INTO :a FROM dual; END;' USING IN n;
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLCODE || ' n=' || n);
  END;
  EXECUTE IMMEDIATE 'BEGIN SELECT 5, :b INTO :a, :c FROM dual; END;' USING n, OUT m, OUT n;
  DBMS_OUTPUT.PUT_LINE('m=' || m || ' n=' || n);
END;
/
