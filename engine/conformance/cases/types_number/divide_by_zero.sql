DECLARE
  z NUMBER := 0;
  n NUMBER;
BEGIN
  DBMS_OUTPUT.PUT_LINE('null/0=[' || (n / z) || ']');
  DBMS_OUTPUT.PUT_LINE('0/5=' || (z / 5));
  DBMS_OUTPUT.PUT_LINE(10 / z);
END;
/
