BEGIN
    foo := 1;
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE('before');
  DBMS_OUTPUT.PUT_LINE(bar);
  DBMS_OUTPUT.PUT_LINE('after');
END;
/
