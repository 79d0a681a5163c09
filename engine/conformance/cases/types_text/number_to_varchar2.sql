DECLARE
  v VARCHAR2(10);
  w VARCHAR2(2);
BEGIN
  v := 1/4;
  DBMS_OUTPUT.PUT_LINE(v);
  v := -12.30;
  DBMS_OUTPUT.PUT_LINE(v);
  v := 5 || 5;
  DBMS_OUTPUT.PUT_LINE(v + 1);
  w := 123;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
