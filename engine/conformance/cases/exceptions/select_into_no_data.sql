-- SELECT ... INTO that finds no row raises NO_DATA_FOUND.
DECLARE
  v VARCHAR2(10);
  n NUMBER;
BEGIN
  SELECT dummy INTO v FROM dual;
  DBMS_OUTPUT.PUT_LINE(v);
  BEGIN
    SELECT 1 INTO n FROM dual WHERE 1 = 0;
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      DBMS_OUTPUT.PUT_LINE('handled: ' || SQLCODE);
  END;
  SELECT 2 INTO n FROM dual WHERE dummy = 'Y';
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
