-- A cursor whose query is a recursive WITH.
DECLARE
  CURSOR numbers IS
    WITH counter (n) AS (
      SELECT 1 FROM dual
      UNION ALL
      SELECT n + 1 FROM counter WHERE n < 4
    )
    SELECT n FROM counter ORDER BY n;
  total NUMBER := 0;
BEGIN
  FOR r IN numbers LOOP
    total := total + r.n;
    DBMS_OUTPUT.PUT_LINE('n = ' || r.n);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('total ' || total);
END;
/
