DECLARE
  v VARCHAR2(10) := 'main';
BEGIN
  <<inner>>
  DECLARE
    v VARCHAR2(10) := 'inner';
  BEGIN
    DECLARE
      v VARCHAR2(10) := 'innermost';
    BEGIN
      DBMS_OUTPUT.PUT_LINE(v || ' ' || inner.v);
    END;
  END inner;
  DBMS_OUTPUT.PUT_LINE(v);
END;
/
